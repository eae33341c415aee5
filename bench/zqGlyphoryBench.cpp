// From a change of the edit box's text to a filled list, on the default lexicon.
#include "widgets/Application.h"
#include "widgets/ListBox.h"
#include "zqGlyphory.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Two texts of the same letters, so that each change is a change and finds the same words.
void TextToList(benchmark::State& state, const char* text, const char* sameLetters) {
    TfrmGlyphory form;
    form.show();
    const QString texts[] = {QString::fromLatin1(text), QString::fromLatin1(sameLetters)};
    int next = 0;
    for (auto _ : state) {
        form.edAnagram->setText(texts[next]);
        next ^= 1;
        benchmark::DoNotOptimize(form.lbWordsFound->Count());
    }
    state.counters["lines"] = form.lbWordsFound->Count();
}

BENCHMARK_CAPTURE(TextToList, rack25, "aaeeeiioonnrrttsslldcupgh", "haeeeiioonnrrttsslldcupga")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TextToList, rack7, "retains", "nretais")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
