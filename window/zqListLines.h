// The lines of the word list and the text the search takes, made from the words found.
#pragma once

// The Qt headers first: moc reads this header for the tests, and fails on <compare> when no
// Qt header came before it.
#include "widgets/ListLines.h"

#include "runtime/ShortString.h"
#include "runtime/StringList.h"

#include <QChar>
#include <QString>

#include <cstdint>

class TzqWordLetters;

// The edit box's text as the search takes it: one byte per character. A character beyond
// the single-byte range stands for nothing the lexicon holds, so it becomes the substitute
// character (0x1A) rather than a "?" that would make a wildcard of it.
ShortString SearchText(const QString& text);

// Makes lines the list lines of the words of at least minLength letters, shortest first and
// otherwise in the order of the alphabet's tiles (the order found, for a lexicon whose codes
// follow them): "%2d" of a word's length in tiles, then separator and the
// word in its own letters (" 3\tate", " 3 ate"). Whatever lines held before goes; its memory
// is reused.
void RackLines(const TStringList& words, std::int32_t minLength, QChar separator,
               const TzqWordLetters& letters, TListLines& lines);

// Makes lines the words in their own letters, one line each, in the order of the alphabet's
// tiles as RackLines orders them.
void PatternLines(const TStringList& words, const TzqWordLetters& letters, TListLines& lines);
