// An ordered list of texts, appended to and read by index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts in the order added, kept back to back in one buffer: adding one costs a copy of its
// characters and no allocation of its own, which matters for lists of tens of thousands.
// Indexes run from 0 to Count() - 1; any other raises "List index out of bounds (%d)".
class TStringList {
public:
    class const_iterator;

    int Count() const noexcept { return static_cast<int>(ends_.size()); }
    bool Empty() const noexcept { return ends_.empty(); }
    std::string_view operator[](int index) const;

    void Add(std::string_view text);
    void Clear() noexcept;

    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;

    // A copy as separate strings.
    std::vector<std::string> ToVector() const;

private:
    std::string_view At(std::size_t index) const noexcept {
        const std::size_t start = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(chars_).substr(start, ends_[index] - start);
    }

    std::string chars_;
    std::vector<std::size_t> ends_;

    friend class const_iterator;
};

class TStringList::const_iterator {
public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;

    const_iterator() = default;
    const_iterator(const TStringList* list, std::size_t index) : list_(list), index_(index) {}

    std::string_view operator*() const noexcept { return list_->At(index_); }
    const_iterator& operator++() noexcept {
        ++index_;
        return *this;
    }
    const_iterator operator++(int) noexcept {
        const_iterator before = *this;
        ++index_;
        return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
        return a.index_ == b.index_;
    }

private:
    const TStringList* list_ = nullptr;
    std::size_t index_ = 0;
};

inline TStringList::const_iterator TStringList::begin() const noexcept {
    return {this, 0};
}
inline TStringList::const_iterator TStringList::end() const noexcept {
    return {this, ends_.size()};
}
