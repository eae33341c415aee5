// From a change of the edit box's text to a filled list, on the default lexicon.
#include "widgets/Application.h"
#include "widgets/ListBox.h"
#include "zqGlyphory.h"

#include <QCoreApplication>
#include <QEvent>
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

// Notes that a widget has painted.
class TPaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

// As TextToList, and on until the list has painted: what the user waits for after a key,
// the view's layout of every line and the repaint included. The display server's own part
// is left out (offscreen, the window's pixels go to memory).
void TextToPaintedList(benchmark::State& state, const char* text, const char* sameLetters) {
    // The logo's wait cut to a few milliseconds, and over before the first round.
    TfrmGlyphory form(QString(), TStartupTiming{1, 3, 200});
    form.show();
    TPaintSeen paint;
    form.lbWordsFound->viewport()->installEventFilter(&paint);
    while (!paint.seen)
        QCoreApplication::processEvents();
    const QString texts[] = {QString::fromLatin1(text), QString::fromLatin1(sameLetters)};
    int next = 0;
    for (auto _ : state) {
        paint.seen = false;
        form.edAnagram->setText(texts[next]);
        next ^= 1;
        while (!paint.seen)
            QCoreApplication::processEvents();
    }
    state.counters["lines"] = form.lbWordsFound->Count();
}

BENCHMARK_CAPTURE(TextToPaintedList, rack25, "aaeeeiioonnrrttsslldcupgh",
                  "haeeeiioonnrrttsslldcupga")
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
