// The short text holds at most 255 characters and cuts longer input.
#include "runtime/ShortString.h"

#include "runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Longer input is cut to its first 255 characters. Append adds a character only while there is
// room; once 255 are held it returns false and leaves the text as it is.
TEST(ShortString, CutsAt255) {
    EXPECT_EQ(ShortString(std::string(255, 'x')).Length(), 255);
    EXPECT_EQ(ShortString(std::string(256, 'x')).View(), std::string(255, 'x'));
    ShortString full(std::string(254, 'x'));
    EXPECT_TRUE(full.Append('y'));
    EXPECT_FALSE(full.Append('z'));
    EXPECT_EQ(full[255], 'y');
}

// Indexes run from 1 to Length, so 0 and Length + 1 raise ERangeError.
TEST(ShortString, IndexedFrom1UpToItsLength) {
    const ShortString text("abc");
    EXPECT_EQ(text[1], 'a');
    EXPECT_EQ(text[3], 'c');
    EXPECT_THROW(text[0], ERangeError);
    EXPECT_THROW(text[4], ERangeError);
}

// NUL, the end mark and high bytes all count toward the length. Last(n) gives the final n
// characters, or the whole text when it is shorter, as with "6".
TEST(ShortString, KeepsEveryByteAndTakesItsLastCharacters) {
    const ShortString text(std::string("a\0\x1A\xFF", 4));
    EXPECT_EQ(text.Length(), 4);
    EXPECT_EQ(text.Last(2).View(), std::string("\x1A\xFF"));
    EXPECT_EQ(ShortString("6").Last(8).View(), "6");
    EXPECT_EQ(ShortString("WordCount:00000006").Last(8).View(), "00000006");
}

} // namespace
