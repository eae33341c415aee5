#include "system/XdgFormats.h"

#include <charconv>

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

namespace {

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lines of a text without their line ends (LF, or CR LF).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool ParseGlobLine(std::string_view line, bool weighted, GlobLine& parsed) {
    if (line.empty() || line.front() == '#')
        return false;
    const std::vector<std::string_view> fields = Split(line, ':');
    std::size_t next = 0;
    if (weighted) {
        if (fields.size() < 3)
            return false;
        const std::string_view weight = fields[next++];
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
        for (const std::string_view flag : Split(fields[next], ','))
            if (flag == "cs")
                parsed.caseSensitive = true;
    return !parsed.type.empty() && !parsed.glob.empty();
}

} // namespace

std::vector<KeyFileEntry> ParseKeyFile(std::string_view text) {
    std::vector<KeyFileEntry> entries;
    std::string group;
    for (const std::string_view rawLine : Lines(text)) {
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

std::string KeyValue(const std::vector<KeyFileEntry>& entries, std::string_view group,
                     std::string_view key) {
    for (const KeyFileEntry& entry : entries)
        if (entry.group == group && entry.key == key)
            return entry.value;
    return {};
}

std::string LocalizedValue(const std::vector<KeyFileEntry>& entries, std::string_view group,
                           std::string_view key, std::string_view locale) {
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part.
    const std::size_t at = locale.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at);
    const std::string_view withoutModifier = locale.substr(0, at);
    const std::string_view base = withoutModifier.substr(0, withoutModifier.find('.'));
    const std::string_view lang = base.substr(0, base.find('_'));
    std::vector<std::string> tried;
    if (!modifier.empty())
        tried.push_back(std::string(base) + std::string(modifier));
    tried.emplace_back(base);
    if (!modifier.empty())
        tried.push_back(std::string(lang) + std::string(modifier));
    tried.emplace_back(lang);
    for (const std::string& name : tried) {
        if (name.empty() || name == "C" || name == "POSIX")
            continue;
        const std::string localizedKey = std::string(key) + "[" + name + "]";
        for (const KeyFileEntry& entry : entries)
            if (entry.group == group && entry.key == localizedKey)
                return entry.value;
    }
    return KeyValue(entries, group, key);
}

std::vector<std::string> ListedApplications(const std::vector<KeyFileEntry>& entries,
                                            std::string_view group, const std::string& mimeType) {
    const std::string wanted = AsciiLower(mimeType);
    std::vector<std::string> ids;
    for (const KeyFileEntry& entry : entries) {
        if (entry.group != group || AsciiLower(entry.key) != wanted)
            continue;
        for (const std::string_view id : Split(entry.value, ';'))
            if (!Trim(id).empty())
                ids.emplace_back(Trim(id));
    }
    return ids;
}

std::string UnescapeValue(std::string_view value) {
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

DesktopEntryKeys ParseDesktopEntry(std::string_view text, std::string_view locale) {
    const std::vector<KeyFileEntry> entries = ParseKeyFile(text);
    constexpr std::string_view group = "Desktop Entry";
    DesktopEntryKeys keys;
    keys.hidden = KeyValue(entries, group, "Hidden") == "true";
    keys.terminal = KeyValue(entries, group, "Terminal") == "true";
    keys.tryExec = UnescapeValue(KeyValue(entries, group, "TryExec"));
    keys.launch.exec = KeyValue(entries, group, "Exec");
    keys.launch.icon = UnescapeValue(KeyValue(entries, group, "Icon"));
    keys.launch.name = UnescapeValue(LocalizedValue(entries, group, "Name", locale));
    return keys;
}

std::vector<GlobLine> ParseGlobs(std::string_view text, bool weighted) {
    std::vector<GlobLine> globs;
    for (const std::string_view line : Lines(text)) {
        GlobLine glob;
        if (ParseGlobLine(line, weighted, glob))
            globs.push_back(std::move(glob));
    }
    return globs;
}

GlobMatch MatchExtension(const GlobLine& line, std::string_view dottedExtension) {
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
