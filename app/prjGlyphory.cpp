// Glyphory: the word finder's program.
#include "ProgramOptions.h"
#include "widgets/Application.h"
#include "system/PrivateFolders.h"
#include "system/InstanceGuard.h"
#include "system/InstanceRequest.h"
#include "widgets/InstanceServer.h"
#include "widgets/Resources.h"
#include "zqGlyphory.h"
#include "zqHTMLHelp.h"
#include "zqLexiconChoice.h"
#include "runtime/AppPath.h"
#include "runtime/Files.h"

#include <QIcon>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TStartLexicon {
    std::string file;
    bool named; // by --lexicon
};

// The lexicon file the window starts with: the one --lexicon names, which is kept as the
// user's choice as a choice in the menu is, or else the one chosen last. Nothing, with the
// reason said, for a --lexicon that names no lexicon file.
std::optional<TStartLexicon> StartLexicon(int argc, char** argv) {
    std::string error;
    const std::optional<TProgramOptions> options =
        ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options || options->lexicon.empty())
        return TStartLexicon{RememberedLexicon(LexiconSetting()), false};
    const std::optional<std::string> path = LexiconPath(
        options->lexicon, InstalledLexicons::OfProcess(),
        TfrmGlyphory::LexiconFileIn(TfrmGlyphory::DefaultAppDir()).toStdString(), error);
    if (!path) {
        std::fprintf(stderr, "glyphory: %s\n", error.c_str());
        return std::nullopt;
    }
    if (!IsRegularFile(*path)) {
        std::fprintf(stderr, "glyphory: lexicon '%s' not found\n", path->c_str());
        return std::nullopt;
    }
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(*path, failed);
    const std::string file = failed ? *path : absolute.lexically_normal().string();
    LexiconSetting().Write(file);
    return TStartLexicon{file, true};
}

} // namespace

// The application's title, and the name of the guard that keeps to one instance per user.
constexpr char InstanceName[] = "Glyphory  - Brimvale Software";

int main(int argc, char** argv) {
    // Help, the version and bad usage are answered before the guard and the display.
    if (const std::optional<int> status = AnswerCommandLine(argc, argv, GLYPHORY_VERSION))
        return *status;
    const std::optional<TStartLexicon> lexicon = StartLexicon(argc, argv);
    if (!lexicon)
        return 2;
    // A second start hands the launcher's activation token to the first, which comes forward
    // with it, and ends before it touches the display.
    const std::string instanceFolder = InstanceFolder();
    const TInstanceGuard instanceGuard(instanceFolder, InstanceName);
    if (instanceGuard.State() == TInstanceGuard::TState::HeldElsewhere) {
        // The running window switches to a lexicon named here before it comes forward.
        ActivatePrevInstance(instanceFolder, InstanceName, LauncherActivationToken(),
                             lexicon->named ? lexicon->file : std::string());
        return 0;
    }
    // Without a safe folder nothing tells whether another instance runs: a second window is
    // better than a start that others could stop.
    if (!instanceGuard.Held())
        std::fputs("glyphory: no private folder for the single-instance guard; starting "
                   "without it\n",
                   stderr);
    // The toolkit sees the program's name only: none of its options (-reverse, -style...)
    // may change the window. Its environment variables still choose the platform.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication application(qtArgc, qtArgv);
    // The app id (Wayland) and WM_CLASS (X11) that tie the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.brimvale.Glyphory"));
    QCoreApplication::setApplicationName(QStringLiteral("example.brimvale.Glyphory"));
    LoadHtmlHelp();
    application.SetTitle(QString::fromUtf8(InstanceName));
    application.setWindowIcon(
        QIcon(ResourcePath(QStringLiteral("MainIcon"), QStringLiteral("ICON"))));
    // The window shows itself as its creation ends, skinned and centred, on its word list.
    TfrmGlyphory frmGlyphory(QString(), {}, nullptr, QString::fromStdString(lexicon->file));
    // Requests that came while the window was being made wait in the socket's queue.
    TInstanceServer instanceServer(
        instanceGuard.ListenFd(),
        [&frmGlyphory](const std::string& token) { BringForward(frmGlyphory, token); });
    instanceServer.OnLexicon = [&frmGlyphory](const std::string& file) {
        CallEventHandler([&] { frmGlyphory.ChooseLexicon(QString::fromStdString(file)); });
    };
    const int result = application.exec();
    // The help windows go while the application they live on still exists.
    CloseHtmlHelp();
    return result;
}
