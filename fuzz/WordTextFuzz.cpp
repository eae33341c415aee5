// Feeds arbitrary bytes to glyphory-find as a query: folded into letter codes by the default
// alphabet and by one whose tiles are written with several bytes, then shown back in an error
// message and in JSON. The codes must be tiles, wildcards or NoLetter, and a text of tiles
// must spell back as it was typed, in lower case; the message and the JSON must be UTF-8
// without a control character to reach a terminal or break the JSON.
#include "WordOutput.h"
#include "WordText.h"
#include "zqLetterCase.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const TWordText& Spanish() {
    static const TWordText spanish = [] {
        std::string fault;
        auto alphabet = TzqAlphabet::Make(
            "es", {{'a', "a", 1}, {'c', "c", 3}, {'d', "ch", 5}, {'n', "n", 1}, {'o', "ñ", 8}},
            {{"á", "a"}}, fault);
        if (!alphabet)
            std::abort();
        return TWordText(*alphabet);
    }();
    return spanish;
}

void CheckCodes(const TWordText& text, std::string_view query) {
    const std::string codes = text.Codes(query);
    bool unknown = false;
    for (const char code : codes) {
        unknown = unknown || code == TzqAlphabet::NoLetter;
        if (code != '?' && code != TzqAlphabet::NoLetter && text.Alphabet().Tile(code) == nullptr)
            std::abort();
    }
    if (unknown || codes.size() > 255 || !IsUtf8(query))
        return;
    // Every character was a tile's text (á aside, which is written a) or the wildcard.
    std::string lower;
    std::size_t at = 0;
    char32_t c;
    while (NextUtf8(query, at, c))
        AppendUtf8(lower, LowerCase(c) == U'á' ? U'a' : LowerCase(c));
    std::string spelled;
    text.Spell(codes, {}, spelled);
    if (spelled != lower)
        std::abort();
}

// True when text is UTF-8 and holds no C0 or C1 control character.
bool Shows(std::string_view text) {
    std::size_t at = 0;
    char32_t c;
    while (at < text.size()) {
        if (!NextUtf8(text, at, c) || c < 0x20 || (c >= 0x7F && c < 0xA0))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    CheckCodes(TWordText(TzqAlphabet()), query);
    CheckCodes(Spanish(), query);
    const std::string json = JsonString(query);
    if (!Shows(json) || json.size() < 2 || json.front() != '"' || json.back() != '"')
        std::abort();
    if (!Shows(Printable(query)))
        std::abort();
    return 0;
}
