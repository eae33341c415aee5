// Runs glyphory-find's queries in order, a batch of them on several threads, and writes their
// answers in the order of the queries.
#pragma once

#include "OutputBuffer.h"

#include <functional>
#include <string>
#include <vector>

// Answers one query into out: its text, and whether it is the run's first query (blocks of
// answers are set apart). Gives 0, or the exit status that ends the run, with what to print on
// standard error in error. Called on any thread, at the same time as other calls.
using TAnswerQuery =
    std::function<int(const std::string& text, bool first, OutputBuffer& out, std::string& error)>;

// Answers the texts in order, "-" standing for the lines of standard input (a CR before the
// line feed dropped), on up to `threads` threads, writing the answers to standard output in the
// order of the texts: in large pieces while input keeps coming, and all that is answered before
// waiting for more input, so that a program that writes a query and waits for its answer gets
// it. The first answer with a status ends the run: the answers before it and its own text go
// out, then its error, and the status is given. written turns false when a write fails.
int RunQueryBatch(const std::vector<std::string>& texts, const TAnswerQuery& answer,
                  unsigned threads, bool& written);

// How many threads a batch may use: the processors this process may run on, at most 8.
unsigned BatchThreads();
