// StrToInt: whole texts only, with the platform's message.
#include "runtime/Conversions.h"

#include "runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(StrToInt, ConvertsWholeIntegers) {
    const std::pair<const char*, int> rows[] = {
        {"00000006", 6},
        {"       6", 6},
        {"+6", 6},
        {"-0000006", -6},
        {"99999999", 99999999},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"0", 0},
    };
    for (const auto& [text, value] : rows)
        EXPECT_EQ(StrToInt(text), value) << text;
}

TEST(StrToInt, RefusesEverythingElseWithTheText) {
    const char* rows[] = {
        "",            // nothing at all
        "   ",         // blanks only
        "+",           // a sign without digits
        "6 ",          // a trailing blank
        "0000x006",    // a letter among the digits
        "- 6",         // a blank after the sign
        "2147483648",  // one past the largest
        "-2147483649", // one past the smallest
        "\t6",         // only blanks are skipped
    };
    for (const char* text : rows) {
        try {
            StrToInt(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

} // namespace
