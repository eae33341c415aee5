// The short text: at most 255 single-byte characters stored with their length.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

// A text of at most MaxLength bytes. Longer input is cut to its first 255 bytes, never
// refused; Append past the limit drops the character. Characters are indexed from 1.
class ShortString {
public:
    static constexpr int MaxLength = 255;

    ShortString() = default;
    ShortString(std::string_view text); // NOLINT: implicit, as texts are everywhere
    ShortString(const char* text) : ShortString(std::string_view(text)) {}
    ShortString(const std::string& text) : ShortString(std::string_view(text)) {}

    int Length() const noexcept { return length_; }
    bool Empty() const noexcept { return length_ == 0; }

    // Character i, 1 <= i <= Length(); any other index raises ERangeError.
    char operator[](long long index) const {
        if (index < 1 || index > length_)
            ThrowRangeError();
        return chars_[static_cast<std::size_t>(index - 1)];
    }

    // Appends c; gives false (and drops c) when the text is already full.
    bool Append(char c) noexcept;
    void Clear() noexcept { length_ = 0; }

    bool Contains(char c) const noexcept { return View().find(c) != std::string_view::npos; }

    // The last count characters, or the whole text when it is shorter.
    ShortString Last(int count) const;

    std::string_view View() const noexcept { return {chars_.data(), length_}; }
    std::string Str() const { return std::string(View()); }
    const char* begin() const noexcept { return chars_.data(); }
    const char* end() const noexcept { return chars_.data() + length_; }

    friend bool operator==(const ShortString& a, const ShortString& b) noexcept {
        return a.View() == b.View();
    }

private:
    [[noreturn]] static void ThrowRangeError();

    std::uint8_t length_ = 0;
    std::array<char, MaxLength> chars_{};
};
