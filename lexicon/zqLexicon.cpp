#include "zqLexicon.h"

#include "runtime/Conversions.h"
#include "runtime/Files.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr std::uint8_t MarkBit = 0x80;
constexpr char SentinelLetter = 127;

// The 8 characters of line 1 that hold the capacity.
constexpr int CapacityWidth = 8;

} // namespace

TCharSet LowerCaseLetters() {
    TCharSet letters;
    for (int c = 'a'; c <= 'z'; ++c)
        letters.set(static_cast<std::size_t>(c));
    return letters;
}

ELexCharSetError::ELexCharSetError() : ELexException("Lexicon Error : Char Set - Illegal Range") {}

ELexArrayIndexBounds::ELexArrayIndexBounds()
    : ELexArrayException("Lexicon Array : Index Out Of Bounds") {}

TzqLexicon::TzqLexicon(TComponent* owner) : TComponent(owner) {
    lexVersion_ = "Tallyquirk v1.01 beta";
    charSet_ = LowerCaseLetters();
    auto text = [](const ShortString& s) { return TPropertyValue(s.Str()); };
    Publish(
        "LexFileName", [this, text] { return text(lexFileName_); },
        [this](const TPropertyValue& v) { SetLexFileName(PropertyText(v)); });
    Publish(
        "LexTitle", [this, text] { return text(lexTitle_); },
        [this](const TPropertyValue& v) { SetLexTitle(PropertyText(v)); });
    Publish(
        "LexCopyright", [this, text] { return text(lexCopyright_); },
        [this](const TPropertyValue& v) { SetLexCopyright(PropertyText(v)); });
    Publish(
        "LexVersion", [this, text] { return text(lexVersion_); },
        [this](const TPropertyValue& v) { SetLexVersion(PropertyText(v)); });
}

TzqLexicon::~TzqLexicon() {
    FreeNodes();
}

void TzqLexicon::SetLexFileName(const ShortString& name) {
    // Only a regular file is a lexicon file: reading a device or a pipe might never end.
    if (!IsRegularFile(name.Str())) {
        lexFileName_.Clear();
        lexTitle_.Clear();
        lexCopyright_.Clear();
        return;
    }
    lexFileName_ = name;
    LoadLexicon();
}

void TzqLexicon::SetCharSet(const TCharSet& s) {
    if (s.test(0))
        throw ELexCharSetError();
    for (std::size_t code = 128; code < s.size(); ++code)
        if (s.test(code))
            throw ELexCharSetError();
    charSet_ = s;
}

void TzqLexicon::LoadLexicon() {
    TextFile file(lexFileName_.Str());
    const std::int32_t capacity = StrToInt(file.ReadLine().Last(CapacityWidth).View());
    try {
        AllocNodes(capacity, file.RemainingBytes());
        lexTitle_ = file.ReadLine();
        lexCopyright_ = file.ReadLine();
        ClearTree();
        ReadBody(file);
    } catch (...) {
        // Half-read nodes have no links; an empty lexicon is the one consistent state left.
        ClearTree();
        FreeNodes();
        throw;
    }
}

void TzqLexicon::ReadBody(TextFile& file) {
    // Every node takes one or two bytes, so twice the slots and one more byte tell whether
    // the body fits: anything past that is a letter that has no slot. The file's size bounds
    // it too; one byte more than the size lets a file that grew meanwhile show it no less.
    const auto bodyBytes = static_cast<std::size_t>(std::min<std::uint64_t>(
        2 * static_cast<std::uint64_t>(slots_) + 2, file.RemainingBytes() + 1));
    // The body in one read into memory mapped in one go, not page by page as it fills, with
    // two bytes to spare after it (see below).
    const MemoryBlock body(bodyBytes + 2);
    auto* const first = static_cast<std::uint8_t*>(body.Data());
    const std::uint8_t* byte = first;
    std::uint8_t* const end = first + file.ReadBytesInto(first, bodyBytes);
    // A file that ends right after a marked letter yields the end mark's code as its depth;
    // the node after the last one is no marked letter.
    end[0] = TextFile::EndMark;
    end[1] = 0;

    // The loop works on locals: the node stores would otherwise make the compiler reload
    // every member on each byte.
    auto* const nodes = static_cast<TLexNode*>(nodeBlock_.Data());
    const std::int32_t slots = slots_;
    std::int32_t count = 0;
    int depth = 0;
    // The Next links come in the same pass. The nodes still waiting for theirs have strictly
    // rising depths, so a node ends the wait of those at its depth or deeper, and no more
    // than one node per depth (0 to 255) ever waits. Plain letters are children of the node
    // before them and end no wait.
    std::array<std::int32_t, 256> waiting;
    std::array<std::uint8_t, 256> waitingDepth;
    std::size_t waitingCount = 0;
    // A third of the letters are marked, in no pattern a predictor learns: the mark picks
    // values below rather than branches.
    while (byte < end) {
        if (count == slots)
            throw ERangeError(); // more letters than the header's capacity
        const std::uint8_t code = byte[0];
        const bool marked = (code & MarkBit) != 0;
        const auto letter = static_cast<char>(code & ~MarkBit);
        depth = marked ? byte[1] : depth + 1;
        byte += marked ? 2 : 1;
        const std::uint8_t nodeDepth = CheckedByte(depth);
        if (depth == 1 && marked && letter != SentinelLetter) {
            initials_.Append(letter);
            initialIndex_[static_cast<unsigned char>(letter)] = count + 1;
        }
        while (waitingCount > 0 && waitingDepth[waitingCount - 1] >= depth)
            nodes[waiting[--waitingCount] - 1].Next = count + 1;
        // A word ends where the next letter is marked: the next word's first own letter, or
        // the sentinel, begins there.
        const bool wordEnd = (byte[0] & MarkBit) != 0;
        nodes[count++] = TLexNode{0, letter, nodeDepth, wordEnd};
        waiting[waitingCount] = count;
        waitingDepth[waitingCount++] = nodeDepth;
    }
    nodeCount_ = count;
    if (count == 0)
        throw ERangeError(); // an empty body holds not even the sentinel
    // Subtrees that run on to the last node end there; the last node links nowhere.
    while (waitingCount > 0)
        nodes[waiting[--waitingCount] - 1].Next = count;
    TLexNode& last = nodes[count - 1];
    last.Next = 0;
    last.WordEnd = false;
}

void TzqLexicon::AllocNodes(std::int32_t capacity, std::uint64_t bodyBytes) {
    if (capacity < 0)
        throw ERangeError();
    FreeNodes();
    // Each node takes at least one byte of the body, so the rest of the file bounds the
    // slots that can ever be filled, whatever the header claims.
    const auto slots = static_cast<std::int32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(capacity), bodyBytes));
    nodeBlock_ = MemoryBlock(static_cast<std::size_t>(slots) * sizeof(TLexNode));
    nodes_ = static_cast<TLexNode*>(nodeBlock_.Data());
    slots_ = slots;
}

void TzqLexicon::FreeNodes() noexcept {
    nodeBlock_ = MemoryBlock();
    nodes_ = nullptr;
    slots_ = 0;
}

void TzqLexicon::ClearTree() noexcept {
    nodeCount_ = 0;
    initials_.Clear();
    initialIndex_.Fill(0);
}
