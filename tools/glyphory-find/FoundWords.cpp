#include "FoundWords.h"

#include "runtime/MemoryBlock.h"
#include "zqWordLists.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// A run's first lines take little room; each next run of a length takes twice its last,
// up to a size that keeps the slack of a few dozen lengths' last runs small.
constexpr std::size_t FirstRun = 1024;
constexpr std::size_t LongestRun = 32 * 1024;

using BlockAllocator = BigBlockAllocator<char>;

} // namespace

TFoundWords::~TFoundWords() {
    if (own_ != nullptr)
        BlockAllocator().deallocate(own_, capacity_);
}

void TFoundWords::Clear() noexcept {
    for (std::vector<Run>& runs : runs_)
        runs.clear();
    // The list's own block again, should the last words have been borrowed.
    words_ = own_;
    borrowed_ = false;
    top_ = 0;
    order_.clear();
    count_ = 0;
    keptLength_ = 0;
    kept_ = 0;
    lastKept_ = 0;
    last_ = TFoundWord{};
    ascending_ = true;
    items_.clear();
    itemsCurrent_ = true;
}

TFoundWords::Run& TFoundWords::NewRun(std::size_t length) {
    // Every first line of a length after a Borrow comes here: the borrowed run has no room.
    if (borrowed_)
        throw std::logic_error("words added to a list that holds borrowed words");
    std::vector<Run>& runs = runs_[length];
    const std::size_t grown =
        runs.empty() ? FirstRun : std::min<std::size_t>(2u * runs.back().capacity, LongestRun);
    const std::size_t capacity = std::max(grown, length + 1);
    Reserve(capacity + WordPad);
    runs.push_back(Run{static_cast<std::uint32_t>(top_), 0, static_cast<std::uint32_t>(capacity)});
    top_ += capacity + WordPad;
    return runs.back();
}

void TFoundWords::Reserve(std::size_t more) {
    if (capacity_ - top_ >= more)
        return;
    if (top_ + more > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc(); // a word's place must fit its 32 bits
    const std::size_t wanted = std::max(2 * capacity_, top_ + more);
    BlockAllocator allocator;
    char* const grown = allocator.allocate(wanted);
    if (top_ > 0)
        std::memcpy(grown, own_, top_);
    if (own_ != nullptr)
        allocator.deallocate(own_, capacity_);
    words_ = own_ = grown;
    capacity_ = wanted;
}

void TFoundWords::AddBlankFlags(const TFoundWord& word, const bool* flags) {
    if (blankFlags_.size() < word.at + word.length)
        blankFlags_.resize(std::max<std::size_t>(word.at + word.length, 2 * blankFlags_.size()));
    for (std::size_t i = 0; i < word.length; ++i)
        blankFlags_[word.at + i] = flags[i] ? '\1' : '\0';
}

void TFoundWords::Borrow(const TWordLists& lists, std::size_t length) {
    if (top_ > 0 || borrowed_)
        throw std::logic_error("words borrowed into a list that holds words");
    const std::string_view lines = lists.Lines(length);
    words_ = lines.data();
    borrowed_ = true;
    const auto size = static_cast<std::uint32_t>(lines.size());
    runs_[length].push_back(Run{0, size, size});
    kept_ = lists.Count(length);
    CountKeptLines(length);
}

void TFoundWords::CountKeptLines(std::size_t length) noexcept {
    keptLength_ = length;
    count_ = kept_;
    itemsCurrent_ = false;
}

std::vector<TFoundWord>& TFoundWords::ListItems() const {
    if (itemsCurrent_)
        return items_;
    items_.clear();
    items_.reserve(count_);
    // Each length's words follow one another through its runs.
    std::array<std::size_t, Lengths> run{};
    std::array<std::uint32_t, Lengths> next{};
    const bool flagged = HasBlankFlags();
    auto list = [&](std::size_t length) {
        const std::vector<Run>& runs = runs_[length];
        while (next[length] >= runs[run[length]].size) {
            ++run[length];
            next[length] = 0;
        }
        items_.push_back(TFoundWord{runs[run[length]].at + next[length],
                                    static_cast<std::uint8_t>(length), flagged});
        next[length] += static_cast<std::uint32_t>(length + 1);
    };
    if (keptLength_ > 0) {
        for (std::size_t i = 0; i < count_; ++i)
            list(keptLength_);
    } else {
        for (std::uint8_t length : order_)
            list(length);
    }
    itemsCurrent_ = true;
    return items_;
}
