#include "runtime/ShortString.h"

#include "runtime/Checked.h"

#include <algorithm>

ShortString::ShortString(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), MaxLength));
    std::copy_n(text.data(), length_, chars_.data());
}

void ShortString::ThrowRangeError() {
    throw ERangeError();
}

bool ShortString::Append(char c) noexcept {
    if (length_ == MaxLength)
        return false;
    chars_[length_++] = c;
    return true;
}

ShortString ShortString::Last(int count) const {
    const std::string_view view = View();
    const auto keep = std::min<std::size_t>(view.size(), static_cast<std::size_t>(count));
    return ShortString(view.substr(view.size() - keep));
}
