// Text built up for standard output, written out in large pieces.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// A growing byte buffer that leaves the bytes it adds for the caller to write, rather than
// clearing them first, and keeps its memory when cleared: query after query formats into the
// same pages.
//
// To write n bytes in place: char* at = Reserve(n), write at most n bytes from at, then
// Commit(the end of what was written).
class OutputBuffer {
public:
    // Room for n more bytes after the text; valid until the next Reserve or Append.
    char* Reserve(std::size_t n) {
        if (capacity_ - size_ < n)
            Grow(n);
        return data_.get() + size_;
    }
    // Takes the bytes from the last Reserve's pointer up to end into the text.
    void Commit(const char* end) noexcept { size_ = static_cast<std::size_t>(end - data_.get()); }

    void Append(std::string_view text);

    std::string_view View() const noexcept { return {data_.get(), size_}; }
    std::size_t Size() const noexcept { return size_; }
    void Clear() noexcept { size_ = 0; }

private:
    void Grow(std::size_t more);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
