// A file's mapping that survives the file being cut short under it.
#pragma once

#include <cstddef>

// While a guard lives, a read of its mapping where the file no longer has bytes (someone
// truncated the file) does not end the process with SIGBUS: the whole mapping turns into pages
// of zeros, as if the file had been read as zeros, and Lost() turns true. Whoever reads the
// mapping tests Lost() after reading and then throws away what it read. A SIGBUS anywhere else
// gets the action it had before the first guard.
//
// Only a few guards can live at once (the tool maps one file); one more guards nothing, and
// Guarding() says so. A guard must end before its mapping is unmapped, lest it take another
// mapping's faults for its own.
class TMappingGuard {
public:
    TMappingGuard() noexcept = default;
    TMappingGuard(const void* data, std::size_t size) noexcept;
    ~TMappingGuard();
    TMappingGuard(TMappingGuard&& other) noexcept;
    TMappingGuard& operator=(TMappingGuard&& other) noexcept;
    TMappingGuard(const TMappingGuard&) = delete;
    TMappingGuard& operator=(const TMappingGuard&) = delete;

    bool Guarding() const noexcept { return slot_ >= 0; }
    // Whether a read of the mapping found the file gone from under it.
    bool Lost() const noexcept;

private:
    void Release() noexcept;

    int slot_ = -1;
};
