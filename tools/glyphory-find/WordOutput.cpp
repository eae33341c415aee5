#include "WordOutput.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<int, 26> LetterValues = {1, 3, 3, 2,  1, 4, 2, 4, 1, 8, 5, 1, 3,
                                              1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};

// The window's order of rack words: by length, then alphabetically.
bool ShorterOrBefore(const TFoundWord& a, const TFoundWord& b) {
    return a.word.size() != b.word.size() ? a.word.size() < b.word.size() : a.word < b.word;
}

bool Alphabetical(const TFoundWord& a, const TFoundWord& b) {
    return a.word < b.word;
}

std::string Number(int value) {
    return std::to_string(value);
}

} // namespace

int TileScore(const TFoundWord& found) {
    int score = 0;
    for (char c : found.word)
        if (c >= 'a' && c <= 'z')
            score += LetterValues[static_cast<std::size_t>(c - 'a')];
    for (std::uint8_t at : found.blankAt) {
        const char c = found.word[at];
        if (c >= 'a' && c <= 'z')
            score -= LetterValues[static_cast<std::size_t>(c - 'a')];
    }
    return score;
}

std::string MarkedWord(const TFoundWord& found) {
    std::string word = found.word;
    for (std::uint8_t at : found.blankAt)
        if (word[at] >= 'a' && word[at] <= 'z')
            word[at] = static_cast<char>(word[at] - 'a' + 'A');
    return word;
}

void OrderWords(std::vector<TFoundWord>& words, const FindOptions& options, bool pattern) {
    if (options.treeOrder)
        return;
    auto byDefault = pattern ? Alphabetical : ShorterOrBefore;
    if (options.sort == TSortOrder::Alpha) {
        std::sort(words.begin(), words.end(), Alphabetical);
    } else if (options.sort == TSortOrder::Score) {
        // Scores once per word rather than once per comparison.
        std::vector<std::pair<int, TFoundWord>> scored;
        scored.reserve(words.size());
        for (TFoundWord& word : words)
            scored.emplace_back(TileScore(word), std::move(word));
        std::sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : byDefault(a.second, b.second);
        });
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = std::move(scored[i].second);
    } else {
        std::sort(words.begin(), words.end(), byDefault);
    }
}

std::string PlainLines(const std::vector<TFoundWord>& words, const FindOptions& options,
                       bool pattern) {
    if (options.count)
        return Number(static_cast<int>(words.size())) + "\n";
    const bool withLengths = options.lengths && !pattern && !options.treeOrder;
    std::string out;
    std::size_t size = 0;
    for (const TFoundWord& found : words)
        size += found.word.size() + 8;
    out.reserve(size);
    for (const TFoundWord& found : words) {
        if (withLengths) {
            char length[8];
            std::snprintf(length, sizeof length, "%2d\t", static_cast<int>(found.word.size()));
            out.append(length);
        }
        out.append(options.markBlanks ? MarkedWord(found) : found.word);
        if (options.score)
            out.append("\t").append(Number(TileScore(found)));
        out.push_back('\n');
    }
    return out;
}

std::string JsonLine(std::string_view query, const std::vector<TFoundWord>& words,
                     const FindOptions& options, bool pattern) {
    std::string out = "{\"query\":" + JsonString(query) + ",\"mode\":\"" +
                      (pattern ? "pattern" : "rack") +
                      "\",\"count\":" + Number(static_cast<int>(words.size()));
    if (!options.count) {
        out.append(",\"words\":[");
        for (const TFoundWord& found : words) {
            if (&found != &words.front())
                out.push_back(',');
            out.append("{\"word\":")
                .append(JsonString(options.markBlanks ? MarkedWord(found) : found.word))
                .append(",\"length\":")
                .append(Number(static_cast<int>(found.word.size())));
            if (options.score)
                out.append(",\"score\":").append(Number(TileScore(found)));
            out.push_back('}');
        }
        out.push_back(']');
    }
    out.append("}\n");
    return out;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (code >= 0x20 && code < 0x7F) {
            out.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            out.append(escaped);
        }
    }
    out.push_back('"');
    return out;
}

std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code < 0x7F) {
            out.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out.append(escaped);
        }
    }
    return out;
}
