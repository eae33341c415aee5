// Text to number conversion with the platform's error text.
#pragma once

#include <cstdint>
#include <string_view>

// Converts a whole text to a 32-bit signed integer: leading blanks are skipped, an optional
// sign may follow, then decimal digits up to the end of the text. Anything else (an empty
// text, a trailing blank, a lone sign) raises EConvertError "'%s' is not a valid integer
// value"; a value outside the 32-bit range raises the same error.
// Example: StrToInt("  -0006") gives -6; StrToInt("6 ") raises.
std::int32_t StrToInt(std::string_view text);
