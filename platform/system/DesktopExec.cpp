#include "system/DesktopExec.h"

#include "system/XdgFormats.h"

#include <optional>

namespace {

// One piece of an argument: literal text, or a field code (its letter) to expand.
struct Piece {
    std::string text;
    char code = 0;
};

struct Argument {
    std::vector<Piece> pieces;
    bool quoted = false; // any part of it was quoted
};

bool IsQuoteEscapable(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsFileCode(char code) {
    return code == 'u' || code == 'U' || code == 'f' || code == 'F';
}

bool IsDeprecatedCode(char code) {
    return code == 'd' || code == 'D' || code == 'n' || code == 'N' || code == 'v' || code == 'm';
}

bool IsKnownCode(char code) {
    return IsFileCode(code) || IsDeprecatedCode(code) || code == 'i' || code == 'c' || code == 'k';
}

void AddText(Argument& argument, char c) {
    if (argument.pieces.empty() || argument.pieces.back().code != 0)
        argument.pieces.push_back({});
    argument.pieces.back().text += c;
}

// Splits like a shell without its expansions, keeping field codes apart from text; nothing
// for an invalid line.
std::optional<std::vector<Argument>> Split(const std::string& text) {
    std::vector<Argument> arguments;
    std::optional<Argument> current;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hasNext = i + 1 < text.size();
        if (quoted) {
            if (c == '\\' && hasNext && IsQuoteEscapable(text[i + 1])) {
                AddText(*current, text[++i]);
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%') {
                if (!hasNext || text[i + 1] != '%')
                    return std::nullopt; // a field code inside quotes
                AddText(*current, text[++i]);
            } else {
                AddText(*current, c);
            }
            continue;
        }
        if (IsBlank(c)) {
            if (current)
                arguments.push_back(std::move(*current));
            current.reset();
            continue;
        }
        if (!current)
            current.emplace();
        if (c == '"') {
            quoted = true;
            current->quoted = true;
        } else if (c == '\\' && hasNext) {
            AddText(*current, text[++i]);
        } else if (c == '%') {
            if (!hasNext)
                return std::nullopt;
            const char code = text[++i];
            if (code == '%')
                AddText(*current, '%');
            else if (IsKnownCode(code))
                current->pieces.push_back({{}, code});
            else
                return std::nullopt;
        } else {
            AddText(*current, c);
        }
    }
    if (quoted)
        return std::nullopt;
    if (current)
        arguments.push_back(std::move(*current));
    return arguments;
}

bool IsFlatpakMarker(const Argument& argument) {
    if (argument.quoted || argument.pieces.size() != 1 || argument.pieces[0].code != 0)
        return false;
    const std::string& text = argument.pieces[0].text;
    return text == "@@" || text == "@@u" || text == "@@f";
}

// Appends what one argument expands to; false when it is invalid.
bool Expand(const Argument& argument, const DesktopLaunch& launch, const std::string& address,
            std::vector<std::string>& out) {
    if (argument.pieces.size() == 1 && argument.pieces[0].code == 'i') {
        if (!launch.icon.empty()) {
            out.emplace_back("--icon");
            out.push_back(launch.icon);
        }
        return true;
    }
    std::string text;
    bool onlyDeprecated = !argument.quoted && !argument.pieces.empty();
    for (const Piece& piece : argument.pieces) {
        onlyDeprecated = onlyDeprecated && IsDeprecatedCode(piece.code);
        if (piece.code == 0) {
            text += piece.text;
        } else if (piece.code == 'u' || piece.code == 'f' ||
                   ((piece.code == 'U' || piece.code == 'F') && argument.pieces.size() == 1)) {
            text += address;
        } else if (piece.code == 'c') {
            text += launch.name;
        } else if (piece.code == 'k') {
            text += launch.path;
        } else if (!IsDeprecatedCode(piece.code)) {
            return false; // %U, %F or %i inside a longer argument
        }
    }
    if (!onlyDeprecated)
        out.push_back(std::move(text));
    return true;
}

} // namespace

std::vector<std::string> ExpandExec(const DesktopLaunch& launch, const std::string& address) {
    const std::optional<std::vector<Argument>> arguments = Split(UnescapeValue(launch.exec));
    if (!arguments)
        return {};
    int fileCodes = 0;
    for (const Argument& argument : *arguments)
        for (const Piece& piece : argument.pieces)
            fileCodes += IsFileCode(piece.code) ? 1 : 0;
    if (fileCodes > 1)
        return {};
    // The program is named in the entry, never made from what is expanded.
    if (arguments->empty() || arguments->front().pieces.size() != 1 ||
        arguments->front().pieces[0].code != 0)
        return {};
    std::vector<std::string> expanded;
    for (const Argument& argument : *arguments) {
        if (!expanded.empty() && IsFlatpakMarker(argument))
            continue;
        if (!Expand(argument, launch, address, expanded))
            return {};
    }
    if (fileCodes == 0)
        expanded.push_back(address);
    return expanded;
}

std::string ProgramOf(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return {};
    // Snap and similar packages run the browser through env to set a variable first.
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
