// The lines of the word list and the text the search takes, made from the words found.
#pragma once

#include "runtime/ShortString.h"
#include "runtime/StringList.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

// The edit box's text as the search takes it: one byte per character. A character beyond
// the single-byte range stands for nothing the lexicon holds, so it becomes the substitute
// character (0x1A) rather than a "?" that would make a wildcard of it.
ShortString SearchText(const QString& text);

// "%2d" of a word's length, then separator and the word: " 3\tate", " 3 ate".
QString ListLine(std::string_view word, QChar separator);

// The list lines of the words of at least minLength letters, shortest first and otherwise in
// the order found.
QStringList RackLines(const TStringList& words, std::int32_t minLength, QChar separator);
