#include "zqWordLetters.h"

#include "zqListLines.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::string_view Wildcard = "?";

void AddCharacters(const std::string& text, std::vector<char32_t>& characters) {
    for (char32_t c : QString::fromStdString(text).toUcs4())
        characters.push_back(c);
}

} // namespace

TzqWordLetters::TzqWordLetters(TzqAlphabet alphabet)
    : alphabet_(std::move(alphabet)), default_(alphabet_.IsDefault()), plain_(alphabet_.IsPlain()) {
    for (const TzqTile& tile : alphabet_.Tiles())
        AddCharacters(tile.text, characters_);
    for (const TzqSpelling& spelling : alphabet_.Spellings())
        AddCharacters(spelling.text, characters_);
    std::sort(characters_.begin(), characters_.end());
    characters_.erase(std::unique(characters_.begin(), characters_.end()), characters_.end());
    // The list's order is the tiles' order: the alphabet's, as a player of its language sorts
    // words (Polish ą right after a, Spanish ñ after n). A lexicon's codes follow it, unless
    // one was made by hand otherwise.
    std::fill(std::begin(ranks_), std::end(ranks_), static_cast<unsigned char>(255));
    const std::vector<TzqTile>& tiles = alphabet_.Tiles();
    for (std::size_t place = 0; place < tiles.size(); ++place) {
        ranks_[static_cast<unsigned char>(tiles[place].code)] = static_cast<unsigned char>(place);
        inCodeOrder_ = inCodeOrder_ && (place == 0 || tiles[place - 1].code < tiles[place].code);
    }
    if (plain_)
        return;
    for (int code = 0; code < 256; ++code) {
        const char letter = static_cast<char>(code);
        texts_[code] =
            QString::fromStdString(alphabet_.Spell(std::string_view(&letter, 1))).toStdU16String();
        // A tile's text is at most MaxTextBytes of UTF-8, so no more UTF-16 units.
        sizes_[code] = static_cast<unsigned char>(texts_[code].size());
        oneUnit_ = oneUnit_ && sizes_[code] == 1;
        units_[code] = texts_[code].empty() ? u'\0' : texts_[code].front();
    }
}

std::optional<char32_t> TzqWordLetters::Letter(char32_t c) const {
    const char32_t lower = QChar::toLower(c);
    if (std::binary_search(characters_.begin(), characters_.end(), lower))
        return lower;
    return std::nullopt;
}

ShortString TzqWordLetters::Codes(const QString& text) const {
    if (default_)
        return SearchText(text);
    return ShortString(alphabet_.FoldQuery(text.toStdString(), Wildcard,
                                           static_cast<std::size_t>(ShortString::MaxLength)));
}

std::size_t TzqWordLetters::SpelledSize(std::string_view word) const {
    // Also true of a plain alphabet, whose codes are their own characters.
    if (oneUnit_)
        return word.size();
    std::size_t size = 0;
    for (char code : word)
        size += sizes_[static_cast<unsigned char>(code)];
    return size;
}

char16_t* TzqWordLetters::Spell(std::string_view word, char16_t* out) const {
    if (plain_) {
        for (char c : word)
            *out++ = static_cast<unsigned char>(c);
        return out;
    }
    if (oneUnit_) {
        for (char code : word)
            *out++ = units_[static_cast<unsigned char>(code)];
        return out;
    }
    // Tiles' texts are a unit or two: copied unit by unit, which is several times faster here
    // than a call to copy each.
    for (char code : word) {
        const char16_t* text = texts_[static_cast<unsigned char>(code)].data();
        for (const char16_t* end = text + sizes_[static_cast<unsigned char>(code)]; text != end;)
            *out++ = *text++;
    }
    return out;
}
