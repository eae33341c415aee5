// How glyphory-find shows what a query found: ordered, scored, as lines or as JSON.
#pragma once

#include "FindOptions.h"
#include "FoundWords.h"
#include "OutputBuffer.h"

#include <string>
#include <string_view>

// The word's score with the standard English tile values; letters that blanks supply, and
// anything but a to z, score 0.
int TileScore(const TFoundWords& words, const TFoundWord& found);

// Puts the words' Items into the order the options ask for: as found with --tree-order;
// otherwise rack words by length and then alphabetically, pattern words alphabetically, with
// --sort score the highest scores first and --sort alpha alphabetically.
void OrderWords(TFoundWords& words, const FindOptions& options, bool pattern);

// Appends a query's words to out as lines in OrderWords' order,
// "[length<TAB>]word[<TAB>score]", or only their count. The lines may be views of words'
// memory: out is to be written before words changes.
void AppendLines(OutputBuffer& out, TFoundWords& words, const FindOptions& options, bool pattern);

// Appends a query's result to out as one line of JSON, its words in OrderWords' order:
// {"query":"...","mode":"rack","count":N,"words":[{"word":"...","length":N,"score":N},...]}
void AppendJson(OutputBuffer& out, std::string_view query, TFoundWords& words,
                const FindOptions& options, bool pattern);

// Appends the JSON line of a query that could not be answered, in place of its result:
// {"query":"...","mode":"pattern","error":"..."}
void AppendJsonError(OutputBuffer& out, std::string_view query, bool pattern,
                     std::string_view error);

// text as a JSON string: printable ASCII as it stands, every other byte as \u00XX.
std::string JsonString(std::string_view text);

// text with every byte outside printable ASCII written as \xHH, safe to show on a terminal.
std::string Printable(std::string_view text);
