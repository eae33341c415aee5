#include "system/XdgBrowser.h"

#include "runtime/Files.h"
#include "system/ProcessLauncher.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>

namespace {

// Every file read here is a small text file; anything bigger is not one of them and is skipped
// rather than read into memory.
constexpr std::uintmax_t MaxFileBytes = 8 * 1024 * 1024;

// Globs files from before weights existed weigh as much as an ordinary globs2 line.
constexpr int DefaultGlobWeight = 50;

std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool IsAbsolute(std::string_view folder) {
    return !folder.empty() && folder.front() == '/';
}

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The user's folder first, then the absolute entries of the list, or its default when the
// variable is unset or empty.
std::vector<std::string> Folders(const std::string& userFolder, const std::string& home,
                                 const char* homeDefault, const std::string& list,
                                 const char* listDefault) {
    std::vector<std::string> folders;
    if (IsAbsolute(userFolder))
        folders.push_back(WithoutTrailingSlashes(userFolder));
    else if (IsAbsolute(home))
        folders.push_back(WithoutTrailingSlashes(home) + homeDefault);
    for (const std::string& folder : Split(list.empty() ? listDefault : list, ':'))
        if (IsAbsolute(folder))
            folders.push_back(WithoutTrailingSlashes(folder));
    return folders;
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The lines of a small regular file without their line ends; none for anything else.
std::vector<std::string> ReadLines(const std::string& path) {
    std::error_code error;
    if (!IsRegularFile(path) || std::filesystem::file_size(path, error) > MaxFileBytes || error)
        return {};
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// ----- MIME types -----

struct GlobLine {
    int weight = DefaultGlobWeight;
    std::string type;
    std::string glob;
    bool caseSensitive = false;
};

// One line of globs2 ("weight:type:glob[:flags]") or of globs ("type:glob"); false for
// comments and lines that are neither.
bool ParseGlobLine(const std::string& line, bool weighted, GlobLine& parsed) {
    if (line.empty() || line.front() == '#')
        return false;
    const std::vector<std::string> fields = Split(line, ':');
    std::size_t next = 0;
    if (weighted) {
        if (fields.size() < 3)
            return false;
        const std::string& weight = fields[next++];
        const auto [end, error] =
            std::from_chars(weight.data(), weight.data() + weight.size(), parsed.weight);
        if (error != std::errc() || end != weight.data() + weight.size())
            return false;
    } else if (fields.size() < 2) {
        return false;
    }
    parsed.type = fields[next++];
    parsed.glob = fields[next++];
    for (; next < fields.size(); ++next)
        for (const std::string& flag : Split(fields[next], ','))
            if (flag == "cs")
                parsed.caseSensitive = true;
    return !parsed.type.empty() && !parsed.glob.empty();
}

enum class GlobMatch { None, IgnoringCase, Exact };

// Only the simple "*.ext" globs can name an extension; wildcards past the first star cannot be
// compared with one.
GlobMatch MatchExtension(const GlobLine& line, const std::string& dottedExtension) {
    const std::string_view glob = line.glob;
    if (glob.size() < 2 || glob.front() != '*' ||
        glob.find_first_of("*?[", 1) != std::string_view::npos)
        return GlobMatch::None;
    const std::string_view tail = glob.substr(1);
    if (tail == dottedExtension)
        return GlobMatch::Exact;
    if (!line.caseSensitive && AsciiLower(tail) == AsciiLower(dottedExtension))
        return GlobMatch::IgnoringCase;
    return GlobMatch::None;
}

// ----- Key files: mimeapps.list, desktop entries and the like -----

struct KeyFileEntry {
    std::string group;
    std::string key;
    std::string value;
};

std::vector<KeyFileEntry> ReadKeyFile(const std::string& path) {
    std::vector<KeyFileEntry> entries;
    std::string group;
    for (const std::string& rawLine : ReadLines(path)) {
        const std::string_view line = Trim(rawLine);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            group = close == std::string_view::npos ? "" : std::string(line.substr(1, close - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || group.empty())
            continue;
        entries.push_back({group, std::string(Trim(line.substr(0, equals))),
                           std::string(Trim(line.substr(equals + 1)))});
    }
    return entries;
}

// The value of the first such key in the group: a well-made file has only one.
std::string KeyValue(const std::vector<KeyFileEntry>& entries, std::string_view group,
                     std::string_view key) {
    for (const KeyFileEntry& entry : entries)
        if (entry.group == group && entry.key == key)
            return entry.value;
    return {};
}

// The desktop file ids listed for a MIME type ("a.desktop;b.desktop;"); MIME types are
// compared without regard to case.
std::vector<std::string> ListedApplications(const std::vector<KeyFileEntry>& entries,
                                            std::string_view group, const std::string& mimeType) {
    const std::string wanted = AsciiLower(mimeType);
    std::vector<std::string> ids;
    for (const KeyFileEntry& entry : entries) {
        if (entry.group != group || AsciiLower(entry.key) != wanted)
            continue;
        for (const std::string& id : Split(entry.value, ';'))
            if (!Trim(id).empty())
                ids.emplace_back(Trim(id));
    }
    return ids;
}

// A string value's escapes; any other backslash stays for the Exec quoting to read.
std::string Unescape(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            text += value[i];
            continue;
        }
        ++i;
    }
    return text;
}

// ----- Desktop entries -----

// A desktop file id "vendor-app.desktop" may also be the file vendor/app.desktop: each '-'
// may stand for a subfolder.
std::string FindUnder(const std::string& folder, const std::string& rest) {
    if (IsRegularFile(folder + "/" + rest))
        return folder + "/" + rest;
    for (std::size_t dash = rest.find('-'); dash != std::string::npos;
         dash = rest.find('-', dash + 1)) {
        const std::string name = rest.substr(0, dash);
        if (name == "." || name == ".." || !IsDirectory(folder + "/" + name))
            continue;
        const std::string subfolder = folder + "/" + name;
        std::string found = FindUnder(subfolder, rest.substr(dash + 1));
        if (!found.empty())
            return found;
    }
    return {};
}

// The desktop file that a desktop file id stands for: the one in the most important data
// folder, which hides those of the same id in the others.
std::string FindDesktopFile(const std::string& desktopId, const XdgEnvironment& env) {
    // An id names a file below applications/, never a way out of it.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return {};
    for (const std::string& folder : XdgDataFolders(env)) {
        std::string found = FindUnder(folder + "/applications", desktopId);
        if (!found.empty())
            return found;
    }
    return {};
}

struct DesktopEntry {
    bool found = false;
    bool hidden = false;
    std::string tryExec;
    std::string exec;
};

DesktopEntry ReadDesktopEntry(const std::string& desktopId, const XdgEnvironment& env) {
    DesktopEntry entry;
    const std::string path = FindDesktopFile(desktopId, env);
    if (path.empty())
        return entry;
    const std::vector<KeyFileEntry> entries = ReadKeyFile(path);
    constexpr std::string_view group = "Desktop Entry";
    entry.found = true;
    entry.hidden = KeyValue(entries, group, "Hidden") == "true";
    entry.tryExec = Unescape(KeyValue(entries, group, "TryExec"));
    entry.exec = KeyValue(entries, group, "Exec");
    return entry;
}

bool IsInstalled(const std::string& desktopId, const XdgEnvironment& env) {
    const DesktopEntry entry = ReadDesktopEntry(desktopId, env);
    return entry.found && !entry.hidden &&
           (entry.tryExec.empty() || !FindProgram(entry.tryExec, env.path).empty());
}

// ----- Default applications -----

std::vector<std::string> MimeAppsLists(const XdgEnvironment& env) {
    std::vector<std::string> desktops;
    for (const std::string& desktop : Split(env.currentDesktop, ':'))
        if (!desktop.empty())
            desktops.push_back(AsciiLower(desktop));
    std::vector<std::string> folders = XdgConfigFolders(env);
    for (const std::string& folder : XdgDataFolders(env))
        folders.push_back(folder + "/applications");
    std::vector<std::string> lists;
    for (const std::string& folder : folders) {
        for (const std::string& desktop : desktops)
            lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    }
    return lists;
}

std::vector<std::vector<KeyFileEntry>> ReadKeyFiles(const std::vector<std::string>& paths) {
    std::vector<std::vector<KeyFileEntry>> files;
    for (const std::string& path : paths)
        files.push_back(ReadKeyFile(path));
    return files;
}

std::vector<std::string> DataFiles(const XdgEnvironment& env, const std::string& name) {
    std::vector<std::string> paths;
    for (const std::string& folder : XdgDataFolders(env))
        paths.push_back(folder + "/applications/" + name);
    return paths;
}

std::string FirstInstalled(const std::vector<std::string>& ids,
                           const std::set<std::string>& removed, const XdgEnvironment& env) {
    for (const std::string& id : ids)
        if (removed.count(id) == 0 && IsInstalled(id, env))
            return id;
    return {};
}

// The lists' defaults, then the older defaults.list.
std::string DefaultFromLists(const std::vector<std::vector<KeyFileEntry>>& lists,
                             const std::string& mimeType, const XdgEnvironment& env) {
    for (const auto& list : lists) {
        std::string id =
            FirstInstalled(ListedApplications(list, "Default Applications", mimeType), {}, env);
        if (!id.empty())
            return id;
    }
    for (const auto& list : ReadKeyFiles(DataFiles(env, "defaults.list"))) {
        std::string id =
            FirstInstalled(ListedApplications(list, "Default Applications", mimeType), {}, env);
        if (!id.empty())
            return id;
    }
    return {};
}

// Without a default the desktop still knows which applications can open the type: those
// the user added, then those whose entries claim it, less those the user removed.
std::string AssociatedApplication(const std::vector<std::vector<KeyFileEntry>>& lists,
                                  const std::string& mimeType, const XdgEnvironment& env) {
    std::set<std::string> removed;
    for (const auto& list : lists) {
        for (std::string& id : ListedApplications(list, "Removed Associations", mimeType))
            removed.insert(std::move(id));
        std::string id =
            FirstInstalled(ListedApplications(list, "Added Associations", mimeType), removed, env);
        if (!id.empty())
            return id;
    }
    for (const auto& cache : ReadKeyFiles(DataFiles(env, "mimeinfo.cache"))) {
        std::string id =
            FirstInstalled(ListedApplications(cache, "MIME Cache", mimeType), removed, env);
        if (!id.empty())
            return id;
    }
    return {};
}

// ----- Exec values -----

// "%%" is a percent sign; any other '%' and the letter after it go: the caller passes the
// address on its own, and deprecated or unknown codes expand to nothing.
std::string WithoutFieldCodes(const std::string& argument) {
    std::string text;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '%') {
            text += argument[i];
            continue;
        }
        if (i + 1 < argument.size() && argument[i + 1] == '%')
            text += '%';
        ++i;
    }
    return text;
}

bool IsQuoteEscapable(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

// The arguments as a shell-like splitter reads them, before field codes are dealt with.
bool SplitArguments(const std::string& text, std::vector<std::string>& arguments) {
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hasNext = i + 1 < text.size();
        if (quoted) {
            if (c == '\\' && hasNext && IsQuoteEscapable(text[i + 1]))
                current += text[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == '"')
                quoted = true;
            else if (c == '\\' && hasNext)
                current += text[++i];
            else
                current += c;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return !quoted;
}

std::string ProgramOf(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return {};
    // Snap and similar packages run the browser through env to set a variable first; the
    // caller starts the program with the address alone, so the program past env is the one.
    const std::string& first = arguments.front();
    if (first != "env" && !first.ends_with("/env"))
        return first;
    std::size_t next = 1;
    while (next < arguments.size() && arguments[next].find('=') != std::string::npos &&
           !arguments[next].starts_with('-'))
        ++next;
    if (next == arguments.size() || arguments[next].starts_with('-'))
        return first;
    return arguments[next];
}

} // namespace

XdgEnvironment XdgEnvironment::FromProcess() {
    XdgEnvironment env;
    env.home = Getenv("HOME");
    env.dataHome = Getenv("XDG_DATA_HOME");
    env.dataDirs = Getenv("XDG_DATA_DIRS");
    env.configHome = Getenv("XDG_CONFIG_HOME");
    env.configDirs = Getenv("XDG_CONFIG_DIRS");
    env.currentDesktop = Getenv("XDG_CURRENT_DESKTOP");
    env.path = Getenv("PATH");
    return env;
}

std::vector<std::string> XdgDataFolders(const XdgEnvironment& env) {
    return Folders(env.dataHome, env.home, "/.local/share", env.dataDirs,
                   "/usr/local/share:/usr/share");
}

std::vector<std::string> XdgConfigFolders(const XdgEnvironment& env) {
    return Folders(env.configHome, env.home, "/.config", env.configDirs, "/etc/xdg");
}

std::string MimeTypeForExtension(const std::string& extension, const XdgEnvironment& env) {
    const std::string dotted = extension.starts_with('.') ? extension : "." + extension;
    if (dotted.size() < 2)
        return {};
    std::string bestType;
    int bestWeight = -1;
    GlobMatch bestMatch = GlobMatch::None;
    std::set<std::string> hiddenTypes;
    for (const std::string& folder : XdgDataFolders(env)) {
        const std::string globs2 = folder + "/mime/globs2";
        const bool weighted = IsRegularFile(globs2);
        std::set<std::string> hiddenHere;
        for (const std::string& line : ReadLines(weighted ? globs2 : folder + "/mime/globs")) {
            GlobLine glob;
            if (!ParseGlobLine(line, weighted, glob))
                continue;
            if (glob.glob == "__NOGLOBS__") {
                hiddenHere.insert(glob.type);
                continue;
            }
            // The database lists "*.C" both for exactly that case and for any case, and "*.c"
            // likewise: of equal weights, the glob that matches letter for letter must win.
            const GlobMatch match = MatchExtension(glob, dotted);
            if (match == GlobMatch::None || hiddenTypes.count(glob.type) != 0 ||
                glob.weight < bestWeight || (glob.weight == bestWeight && match <= bestMatch))
                continue;
            bestWeight = glob.weight;
            bestMatch = match;
            bestType = glob.type;
        }
        hiddenTypes.merge(hiddenHere);
    }
    return bestType;
}

std::string DefaultApplicationFor(const std::string& mimeType, const XdgEnvironment& env) {
    if (mimeType.empty())
        return {};
    const auto lists = ReadKeyFiles(MimeAppsLists(env));
    std::string id = DefaultFromLists(lists, mimeType, env);
    return id.empty() ? AssociatedApplication(lists, mimeType, env) : id;
}

std::vector<std::string> SplitExecValue(const std::string& exec) {
    std::vector<std::string> raw;
    if (!SplitArguments(Unescape(exec), raw))
        return {};
    std::vector<std::string> arguments;
    for (const std::string& argument : raw) {
        std::string plain = WithoutFieldCodes(argument);
        if (!plain.empty() || argument.empty())
            arguments.push_back(std::move(plain));
    }
    return arguments;
}

std::string DesktopEntryProgram(const std::string& desktopId, const XdgEnvironment& env) {
    return ProgramOf(SplitExecValue(ReadDesktopEntry(desktopId, env).exec));
}

std::string BrowserForExtension(const std::string& extension, const XdgEnvironment& env) {
    try {
        const std::string mimeType = MimeTypeForExtension(extension, env);
        const std::string desktopId = DefaultApplicationFor(mimeType, env);
        return desktopId.empty() ? std::string() : DesktopEntryProgram(desktopId, env);
    } catch (const std::exception&) {
        // Only memory can run out here; no browser is then as good an answer as any.
        return {};
    }
}

std::string BrowserForExtension(const std::string& extension) {
    return BrowserForExtension(extension, XdgEnvironment::FromProcess());
}
