// Glyphory: the word finder's program.
#include "Application.h"
#include "zqGlyphory.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Glyphory  - Brimvale Software"));
    TfrmGlyphory frmGlyphory;
    frmGlyphory.show();
    return application.exec();
}
