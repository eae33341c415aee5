#include "HtmlHelp.h"

#include "ChmArchive.h"
#include "HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <map>

namespace {

// The windows the engine opened, by the help file's absolute path. A window closed by the
// user deletes itself and its entry reads null from then on.
std::map<QString, QPointer<THelpWindow>>& Windows() {
    static std::map<QString, QPointer<THelpWindow>> windows;
    return windows;
}

const QString EngineTitle = QStringLiteral("Glyphory Help");

// The engine's own word on a file it cannot show, as a help engine gives it: a plain box of
// the platform, modal, that waits for the user; the program then goes on.
void SayCannotOpen(const QString& file) {
    QMessageBox::warning(nullptr, EngineTitle,
                         QStringLiteral("Cannot open the file \"%1\".").arg(file));
}

// The help file at file when its first page can be read: a file cut short or damaged may
// still open but has nothing to show.
std::unique_ptr<TChmArchive> OpenReadable(const char* file) {
    std::unique_ptr<TChmArchive> archive = TChmArchive::Open(file);
    if (!archive ||
        !archive->Read(archive->DefaultTopic(), THelpResources::MaxPageBytes, TLongObject::Cut))
        return nullptr;
    return archive;
}

void Raise(THelpWindow* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

THelpWindow* DisplayTopic(const char* file) {
    if (file == nullptr || *file == '\0')
        return nullptr;
    const QString key = QFileInfo(QFile::decodeName(file)).absoluteFilePath();
    if (const QPointer<THelpWindow> open = Windows()[key]) {
        Raise(open);
        return open;
    }
    std::unique_ptr<TChmArchive> archive = OpenReadable(file);
    if (!archive) {
        SayCannotOpen(QFile::decodeName(file));
        return nullptr;
    }
    auto* window = new THelpWindow(std::move(archive));
    Windows()[key] = window;
    Raise(window);
    return window;
}

void CloseAll() {
    // Deleted at once rather than left to the event loop: the program asks this as it ends,
    // when no loop will run again.
    std::map<QString, QPointer<THelpWindow>> windows;
    windows.swap(Windows());
    for (auto& [file, window] : windows)
        delete window.data();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void*
HtmlHelpA(void*, const char* file, std::uint32_t command, std::uintptr_t) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    try {
        switch (command) {
        case HH_DISPLAY_TOPIC:
            return static_cast<QWidget*>(DisplayTopic(file));
        case HH_CLOSE_ALL:
            CloseAll();
            return nullptr;
        default:
            return nullptr;
        }
    } catch (...) {
        // Nothing may unwind into a caller that knows only a C entry point.
        return nullptr;
    }
}
