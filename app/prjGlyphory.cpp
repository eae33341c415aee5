// Glyphory: the word finder's program.
#include "Application.h"
#include "Resources.h"
#include "zqGlyphory.h"

#include <QIcon>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Glyphory  - Brimvale Software"));
    application.setWindowIcon(
        QIcon(ResourcePath(QStringLiteral("MainIcon"), QStringLiteral("ICON"))));
    // The window shows itself as its creation ends, skinned and centred.
    TfrmGlyphory frmGlyphory;
    return application.exec();
}
