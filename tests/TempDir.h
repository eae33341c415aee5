// A temporary folder for a test's files, removed with everything in it at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Writes bytes to the file name in this folder and gives its full path.
    std::string Write(const std::string& name, std::string_view bytes) const;
    // The whole content of a file, or the empty text when it cannot be read.
    static std::string Read(const std::string& path);

private:
    std::string path_;
};

// A lexicon file: line 1 "WordCount:" and the capacity in 8 digits, the title and the
// rights notice, each ending with CR LF, then the body bytes as given.
std::string LexiconBytes(int capacity, std::string_view body, std::string_view title = "Title",
                         std::string_view copyright = "Rights");

// The body of a lexicon file for words given in any order, duplicates dropped: the words
// sorted by byte, each written as its marked first own letter, its depth and its plain
// letters, then the sentinel. The capacity is the body's letter count; see LetterCount.
std::string LexiconBody(std::vector<std::string> words);
int LetterCount(const std::vector<std::string>& words);

// How many leading bytes a and b share.
std::size_t SharedPrefix(const std::string& a, const std::string& b);
