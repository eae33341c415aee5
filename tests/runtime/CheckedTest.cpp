// Range-checked values raise instead of wrapping.
#include "runtime/Checked.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// CheckedByte passes 0 to 255 and raises ERangeError outside that range. CheckedAdd returns the
// int sum and raises EIntOverflow when the sum leaves the int range in either direction.
TEST(Checked, ValuesOnBothSidesOfEachLimit) {
    EXPECT_EQ(CheckedByte(0), 0);
    EXPECT_EQ(CheckedByte(255), 255);
    EXPECT_THROW(CheckedByte(256), ERangeError);
    EXPECT_THROW(CheckedByte(-1), ERangeError);

    EXPECT_EQ(CheckedAdd(INT_MAX - 1, 1), INT_MAX);
    EXPECT_THROW(CheckedAdd(INT_MAX, 1), EIntOverflow);
    EXPECT_THROW(CheckedAdd(INT_MIN, -1), EIntOverflow);
    // Caught through the base Exception to check the overflow's text.
    try {
        CheckedAdd(INT_MAX, 1);
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Integer overflow");
    }
}

// Both template bounds are valid indexes, and elements start at 0. Any index outside 1 to 127
// raises ERangeError, for a write as well as a read.
TEST(Checked, ArrayIndexedFromItsLowBound) {
    CheckedArray<int, 1, 127> array;
    array[1] = 10;
    array[127] = 20;
    EXPECT_EQ(array[1], 10);
    EXPECT_EQ(array[127], 20);
    EXPECT_EQ(array[64], 0);
    EXPECT_THROW(array[0], ERangeError);
    EXPECT_THROW(array[128], ERangeError);
    try {
        array[0] = 1;
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Range check error");
    }
}

} // namespace
