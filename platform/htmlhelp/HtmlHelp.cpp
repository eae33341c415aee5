#include "HtmlHelp.h"

#include "ChmArchive.h"
#include "HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <map>

namespace {

// The windows the engine opened, by the help file's absolute path. A window closed by the
// user deletes itself and its entry reads null from then on.
std::map<QString, QPointer<THelpWindow>>& Windows() {
    static std::map<QString, QPointer<THelpWindow>> windows;
    return windows;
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
    QPointer<THelpWindow>& open = Windows()[key];
    if (open) {
        Raise(open);
        return open;
    }
    std::unique_ptr<TChmArchive> archive = TChmArchive::Open(file);
    if (!archive)
        return nullptr;
    open = new THelpWindow(std::move(archive));
    Raise(open);
    return open;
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
