// Text built up for standard output, written out in large pieces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text of one or more queries, written to a file in one go: bytes it holds itself and,
// for long runs that are ready elsewhere (a query's words as lines), views of them, so that
// they reach the file without a copy into fresh pages, which cost far more than the write.
// It keeps its memory when cleared: query after query formats into the same pages.
//
// To write n bytes in place: char* at = Reserve(n), write at most n bytes from at, then
// Commit(the end of what was written).
class OutputBuffer {
public:
    OutputBuffer() = default;
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Room for n more bytes after the text; valid until the next Reserve or Append.
    char* Reserve(std::size_t n) {
        if (capacity_ - size_ < n)
            Grow(n);
        return data_ + size_;
    }
    // Takes the bytes from the last Reserve's pointer up to end into the text.
    void Commit(const char* end) noexcept { size_ = static_cast<std::size_t>(end - data_); }

    void Append(std::string_view text);
    // Appends text, a long one as a view: its bytes must then stay as they are until the
    // buffer is written or cleared.
    void AppendView(std::string_view text);

    // The length of the text.
    std::size_t Size() const noexcept { return size_ + viewed_; }
    // True while the text holds views.
    bool HoldsViews() const noexcept { return viewed_ > 0; }

    // A place in the text, and the text cut back to it: what was appended after the place
    // goes, while nothing was written, moved or cleared in between.
    struct Mark {
        std::size_t size;
        std::size_t pieces;
        std::size_t listedOwn;
        std::size_t viewed;
    };
    Mark Here() const noexcept { return {size_, pieces_.size(), listedOwn_, viewed_}; }
    void Rewind(const Mark& mark) noexcept;

    // Appends the text to text and clears it.
    void MoveTo(std::string& text);

    // Writes the text to the file descriptor fd and clears it. False when a write failed,
    // with errno telling why.
    bool WriteTo(int fd);
    void Clear() noexcept;

private:
    void Grow(std::size_t more);

    // A run of the text: its own bytes from at (text == nullptr), or a view.
    struct Piece {
        const char* text;
        std::size_t at;
        std::size_t size;
    };

    char* data_ = nullptr; // from malloc: grown by realloc, in place where it can be
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // The views and the own bytes between them, in order; own bytes after the last view are
    // not listed.
    std::vector<Piece> pieces_;
    std::size_t listedOwn_ = 0; // own bytes up to here are in pieces_
    std::size_t viewed_ = 0;    // bytes in views
};
