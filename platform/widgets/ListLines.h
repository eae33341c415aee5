// The lines a list box shows, held back to back, and the order the list box keeps them in.
#pragma once

#include <QStringList>
#include <QStringView>

#include "runtime/MemoryBlock.h"

#include <string>
#include <vector>

// Compares two list lines as the list box orders them: whole lines, letters without regard
// to case, blanks and tabs before other punctuation, punctuation before digits, digits before
// letters, letters before characters beyond ASCII. Lines equal but for case: lower case
// first. The same on every machine, whatever its locale.
// Example: " 9\tzoo" < "10\tant"; "ant" < "Ant" < "bee".
bool ListLineLess(QStringView a, QStringView b);

// An ordered list of text lines kept in one buffer, so that filling a list with tens of
// thousands of lines costs a copy of their characters and no allocation per line. Indexes
// run from 0 to Count() - 1; the views it hands out last until the next change.
class TListLines {
public:
    TListLines() = default;
    explicit TListLines(const QStringList& lines);

    qsizetype Count() const noexcept { return static_cast<qsizetype>(ends_.size()); }
    QStringView operator[](qsizetype index) const noexcept {
        const std::size_t at = static_cast<std::size_t>(index);
        const std::size_t start = at == 0 ? 0 : ends_[at - 1];
        return QStringView(chars_.data() + start, static_cast<qsizetype>(ends_[at] - start));
    }

    // Removes every line and keeps the memory, for the next lines to reuse: memory the
    // process has not touched yet costs a page fault per page on first touch, which for a
    // list of fifty thousand lines took longer than making the lines.
    void Clear() noexcept;
    // Room for lines lines of characters characters in all, so that appending them moves
    // nothing. Where it must grow it makes room for twice as much: lists made one after the
    // other grow as a rack gets longer, and the next one then fits without fresh memory.
    void Reserve(std::size_t lines, std::size_t characters);
    void Append(QStringView line);
    // Appends a line of length characters and gives them to the caller to write; they are
    // blanks until written. The pointer lasts until the next change.
    char16_t* AppendBlank(std::size_t length);

    // For lines made out of order: Resize makes count blank lines of characters characters in
    // all, then PlaceLine makes line index the characters [start, start + length) and gives
    // them to the caller to write. Once every line is placed, each must begin where the one
    // before it ends and the last end at characters.
    void Resize(std::size_t count, std::size_t characters);
    char16_t* PlaceLine(std::size_t index, std::size_t start, std::size_t length) noexcept {
        ends_[index] = start + length;
        return chars_.data() + start;
    }

    // Whether every line is ListLineLess-ordered after the one before; one pass.
    bool IsSorted() const;
    // Puts the lines in ListLineLess order.
    void Sort();

    QStringList ToStringList() const;

private:
    // A list of many lines takes megabytes, and fresh pages cost more than the lines.
    std::basic_string<char16_t, std::char_traits<char16_t>, BigBlockAllocator<char16_t>> chars_;
    std::vector<std::size_t, BigBlockAllocator<std::size_t>> ends_;
};
