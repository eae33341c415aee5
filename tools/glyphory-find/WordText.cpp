#include "WordText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The search reads no more of a text than this many codes.
constexpr std::size_t MaxCodes = 255;

constexpr std::string_view Wildcard = "?";

} // namespace

TWordText::TWordText(TzqAlphabet alphabet)
    : alphabet_(std::move(alphabet)), plain_(alphabet_.IsPlain()) {
    for (int code = 0; code < 256; ++code) {
        const char letter = static_cast<char>(code);
        values_[code] = alphabet_.Value(letter);
        // A plain alphabet's words are written as they are: the default lexicon's runs pay
        // nothing for the table.
        if (plain_)
            continue;
        const std::string text = alphabet_.Spell(std::string_view(&letter, 1));
        texts_[code].size = std::min(text.size(), sizeof texts_[code].bytes);
        std::copy_n(text.begin(), texts_[code].size, texts_[code].bytes);
    }
}

std::string TWordText::Codes(std::string_view text) const {
    return alphabet_.FoldQuery(text, Wildcard, MaxCodes);
}

void TWordText::Spell(std::string_view word, std::string_view blankFlags, std::string& out) const {
    if (plain_) {
        const std::size_t start = out.size();
        out += word;
        for (std::size_t i = 0; i < blankFlags.size(); ++i) {
            char& letter = out[start + i];
            if (blankFlags[i] != 0 && letter >= 'a' && letter <= 'z')
                letter = static_cast<char>(letter - 'a' + 'A');
        }
        return;
    }
    // Words of a search have at most 255 letters; a list of a hundred thousand of them is
    // written a block a letter, without looking the tiles up.
    constexpr std::size_t MaxLetters = 255;
    if (blankFlags.empty() && word.size() <= MaxLetters) {
        thread_local char text[(MaxLetters + 1) * sizeof(CodeText::bytes)];
        char* at = text;
        for (const char code : word) {
            const CodeText& letter = texts_[static_cast<unsigned char>(code)];
            std::memcpy(at, letter.bytes, sizeof letter.bytes);
            at += letter.size;
        }
        out.append(text, static_cast<std::size_t>(at - text));
        return;
    }
    if (blankFlags.empty()) {
        alphabet_.Spell(word, out);
        return;
    }
    // A found word has at most 255 letters.
    bool flags[256];
    word = word.substr(0, std::size(flags));
    for (std::size_t i = 0; i < word.size(); ++i)
        flags[i] = i < blankFlags.size() && blankFlags[i] != 0;
    alphabet_.Spell(word, out, flags);
}

int TWordText::Score(std::string_view word, std::string_view blankFlags) const {
    int score = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (blankFlags.empty() || blankFlags[i] == 0)
            score += values_[static_cast<unsigned char>(word[i])];
    return score;
}
