// Range-checked values: indexes and narrow integers that raise instead of wrapping.
#pragma once

#include "runtime/Exceptions.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Gives value when it lies in [low, high]; raises ERangeError otherwise.
// Example: RangeChecked(256, 0, 255) raises; RangeChecked(255, 0, 255) gives 255.
constexpr long long RangeChecked(long long value, long long low, long long high) {
    if (value < low || value > high)
        throw ERangeError();
    return value;
}

// A byte-wide value taken from a wider one: 0 to 255 or ERangeError.
constexpr std::uint8_t CheckedByte(long long value) {
    return static_cast<std::uint8_t>(RangeChecked(value, 0, 255));
}

// 32-bit signed addition that raises EIntOverflow instead of wrapping.
inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow();
    return sum;
}

// A fixed array indexed from Low to High; any other index raises ERangeError.
// Every element starts value-initialised (zero for numbers).
template <class T, int Low, int High> class CheckedArray {
public:
    static_assert(Low <= High);

    T& operator[](long long index) { return items_[Offset(index)]; }
    const T& operator[](long long index) const { return items_[Offset(index)]; }

    void Fill(const T& value) { items_.fill(value); }

private:
    static std::size_t Offset(long long index) {
        return static_cast<std::size_t>(RangeChecked(index, Low, High) - Low);
    }

    std::array<T, static_cast<std::size_t>(High - Low + 1)> items_{};
};
