// Feeds arbitrary bytes to glyphory-lexc's word-list reader in pieces of arbitrary sizes, and
// checks that the pieces change nothing: the same words, lines, capacity and fault as when the
// whole input arrives at once. Lists without a fault are then written as a lexicon.
//
// Input layout: one byte n, then the list; the list is cut into pieces of 1 + n % 64 bytes.
#include "LexiconWriter.h"
#include "WordListReader.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace glyphory::lexc;

namespace {

bool SameFault(const std::optional<WordFault>& a, const std::optional<WordFault>& b) {
    return a.has_value() == b.has_value() && (!a || (a->line == b->line && a->reason == b->reason));
}

bool SameWords(const WordListReader& a, const WordListReader& b) {
    const auto wordsA = a.SortedWords();
    const auto wordsB = b.SortedWords();
    if (wordsA.size() != wordsB.size() || a.Capacity() != b.Capacity())
        return false;
    for (std::size_t i = 0; i < wordsA.size(); ++i)
        if (wordsA[i].letters != wordsB[i].letters || wordsA[i].line != wordsB[i].line)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t pieceBytes = 1 + data[0] % 64;
    const std::string_view list(reinterpret_cast<const char*>(data + 1), size - 1);

    WordListReader whole;
    whole.Read(list);
    const std::optional<WordFault> wholeFault = whole.Finish();

    WordListReader pieces;
    for (std::size_t at = 0; at < list.size(); at += pieceBytes)
        pieces.Read(list.substr(at, pieceBytes));
    const std::optional<WordFault> piecesFault = pieces.Finish();
    if (!SameFault(wholeFault, piecesFault) || !SameWords(whole, pieces))
        std::abort();

    if (!wholeFault) {
        const auto words = whole.SortedWords();
        if (CapacityOf(words) != whole.Capacity())
            std::abort();
        if (!FindDepthFault(words))
            EncodeLexicon(words, "title", "rights");
    }
    return 0;
}
