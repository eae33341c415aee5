#include "WordOutput.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<int, 26> LetterValues = {1, 3, 3, 2,  1, 4, 2, 4, 1, 8, 5, 1, 3,
                                              1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};

// Orders the words by length, keeping the order of the words of one length: a counting sort.
void GroupByLength(std::vector<TFoundWord>& items) {
    std::array<std::size_t, 257> start{};
    for (const TFoundWord& found : items)
        ++start[found.length + 1u];
    for (std::size_t length = 1; length < start.size(); ++length)
        start[length] += start[length - 1];
    std::vector<TFoundWord> grouped(items.size());
    for (const TFoundWord& found : items)
        grouped[start[found.length]++] = found;
    items.swap(grouped);
}

std::string Number(int value) {
    return std::to_string(value);
}

} // namespace

int TileScore(const TFoundWords& words, const TFoundWord& found) {
    const std::string_view word = words.Word(found);
    const std::string_view blanks = words.BlankFlags(found);
    int score = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (word[i] >= 'a' && word[i] <= 'z' && (blanks.empty() || blanks[i] == 0))
            score += LetterValues[static_cast<std::size_t>(word[i] - 'a')];
    return score;
}

std::string MarkedWord(const TFoundWords& words, const TFoundWord& found) {
    std::string word(words.Word(found));
    const std::string_view blanks = words.BlankFlags(found);
    for (std::size_t i = 0; i < blanks.size(); ++i)
        if (blanks[i] != 0 && word[i] >= 'a' && word[i] <= 'z')
            word[i] = static_cast<char>(word[i] - 'a' + 'A');
    return word;
}

void OrderWords(TFoundWords& words, const FindOptions& options, bool pattern) {
    if (options.treeOrder)
        return;
    auto alphabetical = [&](const TFoundWord& a, const TFoundWord& b) {
        return words.Word(a) < words.Word(b);
    };
    // The window's order: rack words by length and then alphabetically, patterns alphabetically.
    auto byDefault = [&](const TFoundWord& a, const TFoundWord& b) {
        return !pattern && a.length != b.length ? a.length < b.length : alphabetical(a, b);
    };
    std::vector<TFoundWord>& items = words.Items();
    if (options.sort == TSortOrder::Alpha) {
        std::sort(items.begin(), items.end(), alphabetical);
    } else if (options.sort == TSortOrder::Score) {
        // Scores once per word rather than once per comparison.
        std::vector<std::pair<int, TFoundWord>> scored;
        scored.reserve(items.size());
        for (const TFoundWord& found : items)
            scored.emplace_back(TileScore(words, found), found);
        std::sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : byDefault(a.second, b.second);
        });
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = scored[i].second;
    } else {
        // The walk finds the words of one length in alphabetical order (first letters and
        // siblings ascend in a lexicon file), so grouping them by length, keeping their order,
        // is all the sorting a well-formed lexicon needs; anything else gets a full sort.
        if (!pattern)
            GroupByLength(items);
        if (!std::is_sorted(items.begin(), items.end(), byDefault))
            std::sort(items.begin(), items.end(), byDefault);
    }
}

std::string PlainLines(const TFoundWords& words, const FindOptions& options, bool pattern) {
    if (options.count)
        return Number(static_cast<int>(words.Count())) + "\n";
    const bool withLengths = options.lengths && !pattern && !options.treeOrder;
    std::string out;
    out.reserve(words.Count() * 16);
    for (const TFoundWord& found : words.Items()) {
        if (withLengths) {
            char length[8];
            std::snprintf(length, sizeof length, "%2d\t", static_cast<int>(found.length));
            out.append(length);
        }
        if (options.markBlanks)
            out.append(MarkedWord(words, found));
        else
            out.append(words.Word(found));
        if (options.score)
            out.append("\t").append(Number(TileScore(words, found)));
        out.push_back('\n');
    }
    return out;
}

std::string JsonLine(std::string_view query, const TFoundWords& words, const FindOptions& options,
                     bool pattern) {
    std::string out = "{\"query\":" + JsonString(query) + ",\"mode\":\"" +
                      (pattern ? "pattern" : "rack") +
                      "\",\"count\":" + Number(static_cast<int>(words.Count()));
    if (!options.count) {
        out.append(",\"words\":[");
        bool first = true;
        for (const TFoundWord& found : words.Items()) {
            if (!first)
                out.push_back(',');
            first = false;
            out.append("{\"word\":")
                .append(JsonString(options.markBlanks ? MarkedWord(words, found)
                                                      : std::string(words.Word(found))))
                .append(",\"length\":")
                .append(Number(found.length));
            if (options.score)
                out.append(",\"score\":").append(Number(TileScore(words, found)));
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
