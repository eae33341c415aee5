// How glyphory-find shows what a query found: ordered, scored, as lines or as JSON.
#pragma once

#include "FindOptions.h"
#include "zqWordFinder.h"

#include <string>
#include <string_view>
#include <vector>

// The word's score with the standard English tile values; letters that blanks supply, and
// anything but a to z, score 0.
int TileScore(const TFoundWords& words, const TFoundWord& found);

// The word with the letters that blanks supply in upper case.
std::string MarkedWord(const TFoundWords& words, const TFoundWord& found);

// Puts the words into the order the options ask for: as found with --tree-order; otherwise
// rack words by length and then alphabetically, pattern words alphabetically, with --sort
// score the highest scores first and --sort alpha alphabetically.
void OrderWords(TFoundWords& words, const FindOptions& options, bool pattern);

// A query's words as lines: "[length<TAB>]word[<TAB>score]", or only their count.
std::string PlainLines(const TFoundWords& words, const FindOptions& options, bool pattern);

// A query's result as one line of JSON:
// {"query":"...","mode":"rack","count":N,"words":[{"word":"...","length":N,"score":N},...]}
std::string JsonLine(std::string_view query, const TFoundWords& words, const FindOptions& options,
                     bool pattern);

// text as a JSON string: printable ASCII as it stands, every other byte as \u00XX.
std::string JsonString(std::string_view text);

// text with every byte outside printable ASCII written as \xHH, safe to show on a terminal.
std::string Printable(std::string_view text);
