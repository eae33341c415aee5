// Large blocks of memory straight from the system.
#pragma once

#include <cstddef>

// A zero-filled block of at least size bytes, released on destruction, its pages mapped up
// front (for blocks that are filled at once). Big blocks ask for huge pages where the system
// grants them, so that mapping one costs a handful of pages instead of one per 4 KB. Raises
// EOutOfMemory when the block cannot be had.
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(std::size_t size);
    ~MemoryBlock();
    MemoryBlock(MemoryBlock&& other) noexcept;
    MemoryBlock& operator=(MemoryBlock&& other) noexcept;
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    // The first size bytes of the open file fd, mapped read-only, every page at once; an
    // empty block when the system refuses the mapping. Later changes to the file may show
    // through, so it suits files that are replaced rather than rewritten.
    static MemoryBlock MapFile(int fd, std::size_t size) noexcept;

    void* Data() const noexcept { return data_; }
    std::size_t Size() const noexcept { return size_; }
    explicit operator bool() const noexcept { return data_ != nullptr; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};
