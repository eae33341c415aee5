#include "zqHTMLHelp.h"

#include "runtime/AppPath.h"

#include <QFile>

#include <dlfcn.h>

void* HelpLibrary = nullptr;
THtmlHelpEntry HtmlHelpEntry = nullptr;
std::string HtmlHelpLibraryName = "libglyphory-htmlhelp.so";

namespace {

void* OpenLibrary(const std::string& name) {
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

void LoadHtmlHelp() {
    HtmlHelpEntry = nullptr;
    HelpLibrary = OpenLibrary(HtmlHelpLibraryName);
    // The program's own copy lies beside it, which the system's search does not look at.
    if (HelpLibrary == nullptr && HtmlHelpLibraryName.find('/') == std::string::npos)
        HelpLibrary = OpenLibrary(ExecutableDir() + HtmlHelpLibraryName);
    if (HelpLibrary == nullptr)
        return;
    HtmlHelpEntry = reinterpret_cast<THtmlHelpEntry>(dlsym(HelpLibrary, "HtmlHelpA"));
}

std::uintptr_t CallHtmlHelp(const QString& fileName, std::uint32_t command, std::uintptr_t data) {
    if (HtmlHelpEntry == nullptr)
        return 0;
    const QByteArray file = QFile::encodeName(QString::fromStdString(ExecutableDir()) + fileName);
    return reinterpret_cast<std::uintptr_t>(
        HtmlHelpEntry(nullptr, file.constData(), command, data));
}

void CloseHtmlHelp() {
    if (HtmlHelpEntry == nullptr)
        return;
    HtmlHelpEntry(nullptr, nullptr, HH_CLOSE_ALL, 0);
    HtmlHelpEntry = nullptr;
}
