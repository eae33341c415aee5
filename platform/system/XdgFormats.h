// The desktop's text formats, read from their bytes: key files (desktop entries, mimeapps.list,
// defaults.list, mimeinfo.cache) and the shared MIME-info database's globs files. Nothing here
// touches the file system; any bytes give some answer and none raise but std::bad_alloc.
#pragma once

#include "system/DesktopExec.h"

#include <string>
#include <string_view>
#include <vector>

// ----- Text -----

// The pieces of text between separators, empty ones included: "a::b" gives "a", "", "b". The
// pieces point into text.
std::vector<std::string_view> Split(std::string_view text, char separator);

// text with A to Z in lower case; other bytes as they are (MIME types and desktop names are
// ASCII, and compared without regard to its case).
std::string AsciiLower(std::string_view text);

// ----- Key files -----

struct KeyFileEntry {
    std::string group;
    std::string key; // as written, with any [locale] suffix
    std::string value;
};

// The "key=value" lines of a key file under their "[group]" headers, in file order. Blanks
// around keys and values go, comments ('#') and lines outside a group or without '=' are
// skipped; a line end is LF or CR LF.
std::vector<KeyFileEntry> ParseKeyFile(std::string_view text);

// The value of the first such key in the group (a well-made file has only one); empty when
// there is none.
std::string KeyValue(const std::vector<KeyFileEntry>& entries, std::string_view group,
                     std::string_view key);

// The value of key for the messages locale ("de_AT.UTF-8@euro") by the Desktop Entry rules:
// key[lang_COUNTRY@MODIFIER], key[lang_COUNTRY], key[lang@MODIFIER], key[lang], then key.
std::string LocalizedValue(const std::vector<KeyFileEntry>& entries, std::string_view group,
                           std::string_view key, std::string_view locale);

// The desktop file ids listed for a MIME type in a group ("a.desktop;b.desktop;"), in order;
// MIME types are compared without regard to case.
std::vector<std::string> ListedApplications(const std::vector<KeyFileEntry>& entries,
                                            std::string_view group, const std::string& mimeType);

// A string value's escapes (\s \n \t \r \\) read; any other backslash stays for the Exec
// quoting to read.
std::string UnescapeValue(std::string_view value);

// What a desktop entry's [Desktop Entry] group says about whether and how it runs: Hidden,
// Terminal, TryExec, and for the launch Exec, Icon and the Name for the messages locale.
// launch.path is left empty: the bytes do not know where they came from.
struct DesktopEntryKeys {
    bool hidden = false;
    bool terminal = false;
    std::string tryExec{};
    DesktopLaunch launch{};
};

DesktopEntryKeys ParseDesktopEntry(std::string_view text, std::string_view locale);

// ----- MIME globs -----

// Globs files from before weights existed weigh as much as an ordinary globs2 line.
inline constexpr int DefaultGlobWeight = 50;

struct GlobLine {
    int weight = DefaultGlobWeight;
    std::string type;
    std::string glob; // "__NOGLOBS__" hides the type's globs in less important folders
    bool caseSensitive = false;
};

// The lines of globs2 ("weight:type:glob[:flags]", weighted) or of the older globs
// ("type:glob"), in file order; comments and malformed lines are skipped.
std::vector<GlobLine> ParseGlobs(std::string_view text, bool weighted);

enum class GlobMatch { None, IgnoringCase, Exact };

// How a glob matches a file name ending in dottedExtension (".htm"): only the simple "*.ext"
// globs can name an extension, wildcards past the first star cannot be compared with one.
GlobMatch MatchExtension(const GlobLine& line, std::string_view dottedExtension);
