#include "zqWordLetters.h"

#include "zqListLines.h"

#include "widgets/ListLines.h"

#include <algorithm>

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
    std::vector<int> codes(256);
    for (int code = 0; code < 256; ++code)
        codes[static_cast<std::size_t>(code)] = code;
    std::stable_sort(codes.begin(), codes.end(), [this](int a, int b) {
        return ListLineLess(QStringView(texts_[a]), QStringView(texts_[b]));
    });
    for (std::size_t rank = 0; rank < codes.size(); ++rank)
        ranks_[codes[rank]] = static_cast<unsigned char>(rank);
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
    if (plain_)
        return word.size();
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
