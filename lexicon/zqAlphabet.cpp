#include "zqAlphabet.h"

#include "zqLetterCase.h"

#include <algorithm>
#include <iterator>

namespace {

// English Scrabble's tile values, a to z.
constexpr int EnglishValues[26] = {1, 3, 3, 2,  1, 4, 2, 4, 1, 8, 5, 1, 3,
                                   1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};

bool IsTileCode(char code) {
    return code >= TzqAlphabet::FirstTileCode && code <= TzqAlphabet::LastTileCode;
}

// Why text cannot be a tile's text or a spelling, or nothing when it can.
std::optional<std::string> TextFault(std::string_view text) {
    if (text.empty())
        return "is empty";
    if (text.size() > TzqAlphabet::MaxTextBytes)
        return "is longer than " + std::to_string(TzqAlphabet::MaxTextBytes) + " bytes";
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c;
        if (!NextUtf8(text, at, c))
            return "is not UTF-8";
        if (c <= U' ' || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xA0)
            return "holds a blank or a control character";
        if (IsUpperCase(c))
            return "holds an upper-case letter";
    }
    return std::nullopt;
}

std::u32string Characters(std::string_view text) {
    std::u32string out;
    std::size_t at = 0;
    char32_t c;
    while (NextUtf8(text, at, c))
        out += c;
    return out;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted.append(text).append("'");
    return quoted;
}

} // namespace

TzqAlphabet::TzqAlphabet() : language_("en") {
    for (char code = 'a'; code <= 'z'; ++code)
        tiles_.push_back({code, std::string(1, code), EnglishValues[code - 'a']});
    Index();
}

std::optional<TzqAlphabet> TzqAlphabet::Make(std::string language, std::vector<TzqTile> tiles,
                                             std::vector<TzqSpelling> spellings,
                                             std::string& fault) {
    const bool languageOk = !language.empty() && language.size() <= 35 &&
                            std::all_of(language.begin(), language.end(), [](char c) {
                                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                       (c >= '0' && c <= '9') || c == '-';
                            });
    if (!languageOk) {
        fault = "language " + Quoted(language) + " is no language tag";
        return std::nullopt;
    }
    if (tiles.empty()) {
        fault = "no tiles";
        return std::nullopt;
    }
    if (spellings.size() > MaxSpellings) {
        fault = "more than " + std::to_string(MaxSpellings) + " spellings";
        return std::nullopt;
    }
    bool codeTaken[128] = {};
    std::vector<std::string_view> texts;
    for (const TzqTile& tile : tiles) {
        const std::string name = "tile " + Quoted(tile.text);
        if (!IsTileCode(tile.code)) {
            fault = name + " has the code " + std::to_string(static_cast<int>(tile.code)) +
                    ", outside " + std::to_string(FirstTileCode) + " to " +
                    std::to_string(LastTileCode);
            return std::nullopt;
        }
        if (codeTaken[static_cast<unsigned char>(tile.code)]) {
            fault = name + " has the code " + std::to_string(static_cast<int>(tile.code)) +
                    " of another tile";
            return std::nullopt;
        }
        codeTaken[static_cast<unsigned char>(tile.code)] = true;
        if (auto why = TextFault(tile.text)) {
            fault = name + " " + *why;
            return std::nullopt;
        }
        if (tile.value < 0 || tile.value > MaxValue) {
            fault = name + " has the value " + std::to_string(tile.value) + ", outside 0 to " +
                    std::to_string(MaxValue);
            return std::nullopt;
        }
        texts.push_back(tile.text);
    }
    for (const TzqSpelling& spelling : spellings) {
        const std::string name = "spelling " + Quoted(spelling.text);
        if (auto why = TextFault(spelling.text)) {
            fault = name + " " + *why;
            return std::nullopt;
        }
        if (spelling.codes.size() > MaxSpellingCodes) {
            fault = name + " has more than " + std::to_string(MaxSpellingCodes) + " tiles";
            return std::nullopt;
        }
        for (const char code : spelling.codes) {
            if (!IsTileCode(code) || !codeTaken[static_cast<unsigned char>(code)]) {
                fault = name + " names the code " + std::to_string(static_cast<int>(code)) +
                        ", which is no tile";
                return std::nullopt;
            }
        }
        texts.push_back(spelling.text);
    }
    std::sort(texts.begin(), texts.end());
    const auto twice = std::adjacent_find(texts.begin(), texts.end());
    if (twice != texts.end()) {
        fault = Quoted(*twice) + " stands twice";
        return std::nullopt;
    }
    TzqAlphabet alphabet;
    alphabet.language_ = std::move(language);
    alphabet.tiles_ = std::move(tiles);
    alphabet.spellings_ = std::move(spellings);
    alphabet.Index();
    return alphabet;
}

void TzqAlphabet::Index() {
    std::fill(std::begin(tileOfCode_), std::end(tileOfCode_), -1);
    matches_.clear();
    directIndex_.assign(DirectFirst, 0);
    otherIndex_.clear();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        tileOfCode_[static_cast<unsigned char>(tiles_[i].code)] = static_cast<int>(i);
        AddMatch(tiles_[i].text, std::string(1, tiles_[i].code));
    }
    for (const TzqSpelling& spelling : spellings_)
        AddMatch(spelling.text, spelling.codes);
    for (auto& bucket : matches_)
        std::stable_sort(bucket.begin(), bucket.end(), [](const Match& a, const Match& b) {
            return a.rest.size() > b.rest.size();
        });
    std::sort(otherIndex_.begin(), otherIndex_.end());
}

void TzqAlphabet::AddMatch(std::string_view text, const std::string& codes) {
    const std::u32string characters = Characters(text);
    const char32_t first = characters.front();
    std::size_t bucket;
    if (first < DirectFirst) {
        if (directIndex_[first] == 0) {
            matches_.emplace_back();
            directIndex_[first] = static_cast<std::uint16_t>(matches_.size());
        }
        bucket = directIndex_[first] - 1U;
    } else {
        auto found = std::find_if(otherIndex_.begin(), otherIndex_.end(),
                                  [first](const auto& entry) { return entry.first == first; });
        if (found == otherIndex_.end()) {
            matches_.emplace_back();
            otherIndex_.emplace_back(first, matches_.size() - 1);
            found = otherIndex_.end() - 1;
        }
        bucket = found->second;
    }
    matches_[bucket].push_back({characters.substr(1), codes});
}

const std::vector<TzqAlphabet::Match>* TzqAlphabet::MatchesOf(char32_t first) const {
    if (first < DirectFirst) {
        const std::uint16_t entry = directIndex_[first];
        return entry == 0 ? nullptr : &matches_[entry - 1U];
    }
    const auto found = std::lower_bound(otherIndex_.begin(), otherIndex_.end(),
                                        std::pair<char32_t, std::size_t>(first, 0));
    return found != otherIndex_.end() && found->first == first ? &matches_[found->second] : nullptr;
}

const TzqTile* TzqAlphabet::Tile(char code) const noexcept {
    const auto index = static_cast<unsigned char>(code);
    if (index >= 128 || tileOfCode_[index] < 0)
        return nullptr;
    return &tiles_[static_cast<std::size_t>(tileOfCode_[index])];
}

std::bitset<256> TzqAlphabet::LetterSet() const {
    std::bitset<256> letters;
    for (const TzqTile& tile : tiles_)
        letters.set(static_cast<unsigned char>(tile.code));
    return letters;
}

int TzqAlphabet::Value(char code) const noexcept {
    const TzqTile* tile = Tile(code);
    return tile != nullptr ? tile->value : 0;
}

namespace {

// The next character of text in lower case, read at at; false at the end or at a byte that
// starts no character.
bool NextLower(std::string_view text, std::size_t& at, char32_t& c) {
    if (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
        c = static_cast<unsigned char>(text[at++]);
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        return true;
    }
    if (!NextUtf8(text, at, c))
        return false;
    c = LowerCase(c);
    return true;
}

} // namespace

bool TzqAlphabet::Fold(std::string_view text, std::string& codes, TzqFoldFault* fault,
                       std::string_view keep) const {
    const auto fail = [&](std::size_t start, std::size_t end) {
        if (fault != nullptr)
            *fault = {start, std::string(text.substr(start, std::max(end, start + 1) - start))};
        return false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        char32_t c;
        if (!NextLower(text, at, c))
            return fail(start, start + 1);
        if (c < 0x80 && keep.find(static_cast<char>(c)) != std::string_view::npos) {
            codes += static_cast<char>(c);
            continue;
        }
        // The longest spelling that starts with c and goes on as the text does, read a
        // character at a time as far as that spelling asks.
        const Match* taken = nullptr;
        std::size_t after = at;
        if (const auto* matches = MatchesOf(c)) {
            for (const Match& match : *matches) {
                std::size_t next = at;
                bool same = true;
                for (const char32_t wanted : match.rest) {
                    char32_t got;
                    if (!NextLower(text, next, got) || got != wanted) {
                        same = false;
                        break;
                    }
                }
                if (same) {
                    taken = &match;
                    after = next;
                    break;
                }
            }
        }
        if (taken == nullptr)
            return fail(start, at);
        codes += taken->codes;
        at = after;
    }
    return true;
}

std::string TzqAlphabet::FoldQuery(std::string_view text, std::string_view keep,
                                   std::size_t limit) const {
    std::string codes;
    // Every stop adds a code, so the stops end once the search has all it reads.
    TzqFoldFault fault;
    while (codes.size() <= limit && !Fold(text, codes, &fault, keep)) {
        codes += NoLetter;
        text.remove_prefix(fault.offset + fault.character.size());
    }
    return codes;
}

void TzqAlphabet::Spell(std::string_view codes, std::string& out, const bool* blankFlags) const {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const TzqTile* tile = Tile(codes[i]);
        const bool blank = blankFlags != nullptr && blankFlags[i];
        if (tile == nullptr) {
            const auto byte = static_cast<unsigned char>(codes[i]);
            if (byte >= 0x20 && byte < 0x7F)
                out += codes[i];
            else
                AppendUtf8(out, 0xFFFD);
        } else if (blank) {
            out += UpperCaseUtf8(tile->text);
        } else {
            out += tile->text;
        }
    }
}

std::string TzqAlphabet::Spell(std::string_view codes) const {
    std::string out;
    Spell(codes, out);
    return out;
}

bool TzqAlphabet::IsDefault() const {
    static const TzqAlphabet english;
    if (language_ != english.language_ || !spellings_.empty() ||
        tiles_.size() != english.tiles_.size())
        return false;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].code != english.tiles_[i].code || tiles_[i].text != english.tiles_[i].text ||
            tiles_[i].value != english.tiles_[i].value)
            return false;
    }
    return true;
}

bool TzqAlphabet::IsPlain() const {
    return std::all_of(tiles_.begin(), tiles_.end(), [](const TzqTile& tile) {
        return tile.text.size() == 1 && tile.text.front() == tile.code;
    });
}
