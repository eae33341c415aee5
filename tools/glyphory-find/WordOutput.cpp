#include "WordOutput.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::array<int, 26> LetterValues = {1, 3, 3, 2,  1, 4, 2, 4, 1, 8, 5, 1, 3,
                                              1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};

// The most a number of the output takes: a count of words, a length or a score.
constexpr std::size_t NumberRoom = 20;

// Orders the words by length, keeping the order of the words of one length: a counting sort.
void GroupByLength(std::vector<TFoundWord>& items) {
    // Kept from query to query, as the words' own memory is.
    thread_local std::vector<TFoundWord> grouped;
    std::array<std::size_t, 257> start{};
    for (const TFoundWord& found : items)
        ++start[found.length + 1u];
    for (std::size_t length = 1; length < start.size(); ++length)
        start[length] += start[length - 1];
    grouped.resize(items.size());
    for (const TFoundWord& found : items)
        grouped[start[found.length]++] = found;
    items.swap(grouped);
}

// Writes value in decimal at at; gives the end.
char* PutNumber(char* at, std::size_t value) {
    char digits[NumberRoom];
    char* first = std::end(digits);
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const auto count = static_cast<std::size_t>(std::end(digits) - first);
    std::memcpy(at, first, count);
    return at + count;
}

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The word, with the letters that blank tiles supply in upper case when marked.
char* PutWord(char* at, const TFoundWords& words, const TFoundWord& found, bool marked) {
    const std::string_view word = words.Word(found);
    std::memcpy(at, word.data(), word.size());
    if (marked) {
        const std::string_view blankFlags = words.BlankFlags(found);
        for (std::size_t i = 0; i < blankFlags.size(); ++i)
            if (blankFlags[i] != 0 && at[i] >= 'a' && at[i] <= 'z')
                at[i] = static_cast<char>(at[i] - 'a' + 'A');
    }
    return at + word.size();
}

// The most bytes a JSON string of n bytes takes: each byte as \u00XX, and the quotes.
constexpr std::size_t JsonRoom(std::size_t n) {
    return 6 * n + 2;
}

char* PutJsonString(char* at, std::string_view text) {
    *at++ = '"';
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = c;
        } else if (code >= 0x20 && code < 0x7F) {
            *at++ = c;
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            at = Put(at, "\\u00");
            *at++ = Hex[code >> 4];
            *at++ = Hex[code & 15];
        }
    }
    *at++ = '"';
    return at;
}

// True when the order asked for is that of the words' runs of lines, shortest first.
bool InLengthRuns(const TFoundWords& words, const FindOptions& options, bool pattern) {
    if (options.sort == TSortOrder::Score)
        return false;
    // A pattern's words have one length; the walk finds them in tree order.
    if (pattern)
        return options.treeOrder || words.Ascending();
    return !options.treeOrder && options.sort == TSortOrder::Default && words.Ascending();
}

// Calls each(word) for the words in the order the options ask for.
template <class Each>
void ForEachInOrder(TFoundWords& words, const FindOptions& options, bool pattern, Each&& each) {
    if (!InLengthRuns(words, options, pattern)) {
        OrderWords(words, options, pattern);
        for (const TFoundWord& found : words.Items())
            each(found);
        return;
    }
    for (std::size_t length = 1; length <= 255; ++length)
        words.ForEachOfLength(length, each);
}

} // namespace

int TileScore(const TFoundWords& words, const TFoundWord& found) {
    const std::string_view word = words.Word(found);
    const std::string_view blankFlags = words.BlankFlags(found);
    int score = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (word[i] >= 'a' && word[i] <= 'z' && (blankFlags.empty() || blankFlags[i] == 0))
            score += LetterValues[static_cast<std::size_t>(word[i] - 'a')];
    return score;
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
    // A well-formed lexicon gives the words in alphabetical order; only a damaged one needs
    // sorting for it.
    if (options.sort == TSortOrder::Alpha) {
        if (!words.Ascending())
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
    } else if (!words.Ascending()) {
        std::sort(items.begin(), items.end(), byDefault);
    } else if (!pattern) {
        // Alphabetical words grouped by length, keeping their order, are in the window's order.
        GroupByLength(items);
    }
}

void AppendLines(OutputBuffer& out, TFoundWords& words, const FindOptions& options, bool pattern) {
    if (options.count) {
        out.Commit(PutNumber(out.Reserve(NumberRoom + 1), words.Count()));
        out.Append("\n");
        return;
    }
    const bool withLengths = options.lengths && !pattern && !options.treeOrder;
    if (!withLengths && !options.markBlanks && !options.score &&
        InLengthRuns(words, options, pattern)) {
        // The lines are ready as the search left them.
        for (std::size_t length = 1; length <= 255; ++length)
            words.ForEachRun(length, [&](std::string_view lines) { out.AppendView(lines); });
        return;
    }
    ForEachInOrder(words, options, pattern, [&](const TFoundWord& found) {
        char* at = out.Reserve(found.length + 2 * NumberRoom + 3);
        if (withLengths) {
            if (found.length < 10)
                *at++ = ' ';
            at = PutNumber(at, found.length);
            *at++ = '\t';
        }
        at = PutWord(at, words, found, options.markBlanks);
        if (options.score) {
            *at++ = '\t';
            at = PutNumber(at, static_cast<std::size_t>(TileScore(words, found)));
        }
        *at++ = '\n';
        out.Commit(at);
    });
}

void AppendJson(OutputBuffer& out, std::string_view query, TFoundWords& words,
                const FindOptions& options, bool pattern) {
    char* at = out.Reserve(JsonRoom(query.size()) + NumberRoom + 64);
    at = PutJsonString(Put(at, "{\"query\":"), query);
    at = Put(at, pattern ? ",\"mode\":\"pattern\",\"count\":" : ",\"mode\":\"rack\",\"count\":");
    at = PutNumber(at, words.Count());
    if (options.count) {
        out.Commit(Put(at, "}\n"));
        return;
    }
    out.Commit(Put(at, ",\"words\":["));
    bool first = true;
    ForEachInOrder(words, options, pattern, [&](const TFoundWord& found) {
        at = out.Reserve(JsonRoom(found.length) + 2 * NumberRoom + 32);
        if (!first)
            *at++ = ',';
        first = false;
        // The word is escaped as it will print, so a marked word is put together first.
        char word[256];
        const std::size_t length =
            static_cast<std::size_t>(PutWord(word, words, found, options.markBlanks) - word);
        at = PutJsonString(Put(at, "{\"word\":"), std::string_view(word, length));
        at = PutNumber(Put(at, ",\"length\":"), found.length);
        if (options.score)
            at = PutNumber(Put(at, ",\"score\":"),
                           static_cast<std::size_t>(TileScore(words, found)));
        *at++ = '}';
        out.Commit(at);
    });
    out.Append("]}\n");
}

void AppendJsonError(OutputBuffer& out, std::string_view query, bool pattern,
                     std::string_view error) {
    char* at = out.Reserve(JsonRoom(query.size()) + JsonRoom(error.size()) + 64);
    at = PutJsonString(Put(at, "{\"query\":"), query);
    at = Put(at, pattern ? ",\"mode\":\"pattern\",\"error\":" : ",\"mode\":\"rack\",\"error\":");
    out.Commit(Put(PutJsonString(at, error), "}\n"));
}

std::string JsonString(std::string_view text) {
    std::string out(JsonRoom(text.size()), '\0');
    out.resize(static_cast<std::size_t>(PutJsonString(out.data(), text) - out.data()));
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
