#include "OutputBuffer.h"

#include "runtime/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Shorter runs are copied: a view costs a piece of the write.
constexpr std::size_t ShortestView = 4096;

} // namespace

OutputBuffer::~OutputBuffer() {
    std::free(data_);
}

void OutputBuffer::Append(std::string_view text) {
    if (text.empty())
        return; // a buffer that never grew has no memory to copy nothing into
    char* at = Reserve(text.size());
    std::memcpy(at, text.data(), text.size());
    Commit(at + text.size());
}

void OutputBuffer::AppendView(std::string_view text) {
    if (text.size() < ShortestView) {
        Append(text);
        return;
    }
    if (size_ > listedOwn_)
        pieces_.push_back(Piece{nullptr, listedOwn_, size_ - listedOwn_});
    listedOwn_ = size_;
    pieces_.push_back(Piece{text.data(), 0, text.size()});
    viewed_ += text.size();
}

// A view appended after the mark may have listed own bytes from before it: they are unlisted
// again with the pieces.
void OutputBuffer::Rewind(const Mark& mark) noexcept {
    size_ = mark.size;
    pieces_.resize(mark.pieces);
    listedOwn_ = mark.listedOwn;
    viewed_ = mark.viewed;
}

void OutputBuffer::MoveTo(std::string& text) {
    for (const Piece& piece : pieces_)
        text.append(piece.text != nullptr ? piece.text : data_ + piece.at, piece.size);
    if (size_ > listedOwn_)
        text.append(data_ + listedOwn_, size_ - listedOwn_);
    Clear();
}

bool OutputBuffer::WriteTo(int fd) {
    if (size_ > listedOwn_)
        pieces_.push_back(Piece{nullptr, listedOwn_, size_ - listedOwn_});
    std::vector<std::string_view> parts;
    parts.reserve(pieces_.size());
    for (const Piece& piece : pieces_)
        parts.emplace_back(piece.text != nullptr ? piece.text : data_ + piece.at, piece.size);
    Clear();
    const int error = WriteAllPieces(fd, parts);
    if (error != 0)
        errno = error;
    return error == 0;
}

void OutputBuffer::Clear() noexcept {
    size_ = 0;
    pieces_.clear();
    listedOwn_ = 0;
    viewed_ = 0;
}

void OutputBuffer::Grow(std::size_t more) {
    const std::size_t capacity = std::max({2 * capacity_, size_ + more, std::size_t{1} << 16});
    // Big blocks grow by remapping their pages, not by copying them into fresh ones.
    auto* data = static_cast<char*>(std::realloc(data_, capacity));
    if (data == nullptr)
        throw std::bad_alloc();
    data_ = data;
    capacity_ = capacity;
}
