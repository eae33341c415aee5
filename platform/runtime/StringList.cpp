#include "runtime/StringList.h"

#include "runtime/Exceptions.h"

std::string_view TStringList::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return At(static_cast<std::size_t>(index));
}

void TStringList::Add(std::string_view text) {
    chars_.append(text);
    ends_.push_back(chars_.size());
}

void TStringList::Clear() noexcept {
    chars_.clear();
    ends_.clear();
}

std::vector<std::string> TStringList::ToVector() const {
    std::vector<std::string> texts;
    texts.reserve(ends_.size());
    for (std::string_view text : *this)
        texts.emplace_back(text);
    return texts;
}
