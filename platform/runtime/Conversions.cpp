/*
 * Parses decimal text into a 32-bit integer by hand and raises EConvertError, quoting the whole
 * original text, for any malformed or out-of-range input.
 */
#include "runtime/Conversions.h"

#include "runtime/Exceptions.h"

#include <limits>
#include <string>

namespace {

[[noreturn]] void NotAnInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace

std::int32_t StrToInt(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        NotAnInteger(text);

    // Accumulate in 64 bits so that the 32-bit limit is tested, not wrapped over.
    long long value = 0;
    // A negative number may reach 2147483648, one more than a positive one, so "-2147483648" is
    // accepted and "2147483648" raises.
    const long long limit = negative
                                ? -static_cast<long long>(std::numeric_limits<std::int32_t>::min())
                                : std::numeric_limits<std::int32_t>::max();
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            NotAnInteger(text);
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the value below ten times the limit, well inside 64 bits.
        if (value > limit)
            NotAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}
