// Glyphory: the word finder's program.
#include "widgets/Application.h"
#include "system/InstanceGuard.h"
#include "widgets/InstanceServer.h"
#include "widgets/Resources.h"
#include "zqGlyphory.h"
#include "zqHTMLHelp.h"

#include <QIcon>

// The application's title, and the name of the guard that keeps to one instance per user.
constexpr char InstanceName[] = "Glyphory  - Brimvale Software";

int main(int argc, char** argv) {
    // A second start brings the first forward and ends before it touches the display. So does a
    // start whose guard cannot be taken at all: no window is better than one per start.
    const std::string instanceFolder = InstanceFolder();
    const TInstanceGuard instanceGuard(instanceFolder, InstanceName);
    if (!instanceGuard.Held()) {
        ActivatePrevInstance(instanceFolder, InstanceName);
        return 0;
    }
    TApplication application(argc, argv);
    // The app id (Wayland) and WM_CLASS (X11) that tie the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.brimvale.Glyphory"));
    QCoreApplication::setApplicationName(QStringLiteral("example.brimvale.Glyphory"));
    LoadHtmlHelp();
    application.SetTitle(QString::fromUtf8(InstanceName));
    application.setWindowIcon(
        QIcon(ResourcePath(QStringLiteral("MainIcon"), QStringLiteral("ICON"))));
    // The window shows itself as its creation ends, skinned and centred.
    TfrmGlyphory frmGlyphory;
    // Requests that came while the window was being made wait in the socket's queue.
    const TInstanceServer instanceServer(instanceGuard.ListenFd(),
                                         [&frmGlyphory] { BringForward(frmGlyphory); });
    const int result = application.exec();
    // The help windows go while the application they live on still exists.
    CloseHtmlHelp();
    return result;
}
