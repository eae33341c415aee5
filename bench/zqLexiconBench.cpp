// Loading the default lexicon and answering racks and patterns on it.
#include "runtime/AppPath.h"
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

std::string LexiconPath() {
    const char* path = std::getenv("GLYPHORY_LEXICON");
    return path != nullptr ? path : ExecutableDir() + "OSPD.lex";
}

void LoadLexicon(benchmark::State& state) {
    TzqLexicon lexicon(nullptr);
    for (auto _ : state) {
        lexicon.SetLexFileName(LexiconPath());
        benchmark::DoNotOptimize(lexicon.NodeCount());
    }
    state.counters["nodes"] = lexicon.NodeCount();
}
BENCHMARK(LoadLexicon)->Unit(benchmark::kMillisecond);

// One loaded lexicon for every search benchmark, as in the program.
TzqLexiconAnagram& Search() {
    static TComponent owner(nullptr);
    static TzqLexiconAnagram* search = [] {
        auto* lexicon = new TzqLexicon(&owner);
        auto* anagram = new TzqLexiconAnagram(&owner);
        anagram->SetLexicon(lexicon);
        lexicon->SetLexFileName(LexiconPath());
        anagram->SetWildcard('?');
        return anagram;
    }();
    return *search;
}

void Solve(benchmark::State& state, const char* text) {
    TzqLexiconAnagram& search = Search();
    for (auto _ : state) {
        search.Solve(text);
        benchmark::DoNotOptimize(search.Words().Count());
    }
    state.counters["words"] = search.Words().Count();
}

BENCHMARK_CAPTURE(Solve, rack7, "retains")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, rack12, "aeinorstlcdp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, rack25, "aaeeeiioonnrrttsslldcupgh")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, pattern_glyphory, "g?y?h?ry")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, pattern_7wild, "???????")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Solve, pattern_s6wild, "s??????")->Unit(benchmark::kMicrosecond);

} // namespace
