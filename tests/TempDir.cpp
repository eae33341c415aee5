#include "TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "glyphory-test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, std::string_view bytes) const {
    const std::string path = path_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string TempDir::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string LexiconBytes(int capacity, std::string_view body, std::string_view title,
                         std::string_view copyright) {
    char line1[32];
    std::snprintf(line1, sizeof line1, "WordCount:%08d\r\n", capacity);
    std::string bytes = line1;
    bytes.append(title).append("\r\n").append(copyright).append("\r\n").append(body);
    return bytes;
}

namespace {

std::vector<std::string> SortedUnique(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

} // namespace

std::size_t SharedPrefix(const std::string& a, const std::string& b) {
    std::size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p])
        ++p;
    return p;
}

std::string LexiconBody(std::vector<std::string> words) {
    words = SortedUnique(std::move(words));
    std::string body;
    std::string previous;
    for (const std::string& word : words) {
        const std::size_t p = SharedPrefix(previous, word);
        body.push_back(static_cast<char>(static_cast<unsigned char>(word[p]) | 0x80));
        body.push_back(static_cast<char>(p + 1));
        body.append(word, p + 1);
        previous = word;
    }
    return body + "\xFF\x01";
}

int LetterCount(const std::vector<std::string>& words) {
    const std::vector<std::string> sorted = SortedUnique(words);
    std::size_t letters = 1; // the sentinel
    std::string previous;
    for (const std::string& word : sorted) {
        letters += word.size() - SharedPrefix(previous, word);
        previous = word;
    }
    return static_cast<int>(letters);
}
