// From a change of the edit box's text to a filled list, on the default lexicon, and on a
// Polish one where GLYPHORY_BENCH_POLISH names its file (glyphory-lexc --language pl).
#include "widgets/Application.h"
#include "widgets/ListBox.h"
#include "zqGlyphory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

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

// The window shown, its logo's wait cut to a few milliseconds and over, its list painted.
class TShownWindow {
public:
    explicit TShownWindow(const QString& lexicon = QString())
        : form_(QString(), TStartupTiming{1, 3, 200}, nullptr, lexicon) {
        form_.show();
        form_.lbWordsFound->viewport()->installEventFilter(&paint_);
        WaitForPaint();
    }

    // Sets the edit box's text and waits until the list has painted.
    void Type(const QString& text) {
        paint_.seen = false;
        form_.edAnagram->setText(text);
        WaitForPaint();
    }

    int Lines() const { return form_.lbWordsFound->Count(); }

private:
    void WaitForPaint() {
        while (!paint_.seen)
            QCoreApplication::processEvents();
    }

    TfrmGlyphory form_;
    TPaintSeen paint_;
};

// The last letter of a long rack typed letter by letter, as a person would: each letter
// before it made a longer list than any before, and so does the last. Once per process, and
// registered first, so that the allocator meets a fill of this size for the first time, as
// the program's does; run it alone in a fresh process for a figure of its own
// (--benchmark_filter=TypedRack), several times.
void TypedRack(benchmark::State& state) {
    TShownWindow window;
    const QString rack = QStringLiteral("aaeeeiioonnrrttsslldcupgh");
    for (qsizetype letters = 1; letters < rack.size(); ++letters)
        window.Type(rack.left(letters));
    for (auto _ : state)
        window.Type(rack);
    state.counters["lines"] = window.Lines();
}

BENCHMARK(TypedRack)->Iterations(1)->Unit(benchmark::kMillisecond);

// The last letter of the rack typed, then taken back with backspace, again and again: the
// time to the painted list of the whole rack, the steps back not counted.
void LastLetterAgain(benchmark::State& state) {
    TShownWindow window;
    const QString rack = QStringLiteral("aaeeeiioonnrrttsslldcupgh");
    for (auto _ : state) {
        state.PauseTiming();
        window.Type(rack.chopped(1));
        state.ResumeTiming();
        window.Type(rack);
    }
    state.counters["lines"] = window.Lines();
}

BENCHMARK(LastLetterAgain)->Unit(benchmark::kMillisecond);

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

// Types the two texts in turn into the window of the lexicon file (the default one when
// empty) until the list has painted.
void TypeInTurn(benchmark::State& state, const QString& lexicon, const char* text,
                const char* sameLetters) {
    TShownWindow window(lexicon);
    const QString texts[] = {QString::fromUtf8(text), QString::fromUtf8(sameLetters)};
    int next = 0;
    for (auto _ : state) {
        window.Type(texts[next]);
        next ^= 1;
    }
    state.counters["lines"] = window.Lines();
}

// As TextToList, and on until the list has painted: what the user waits for after a key,
// the view's layout of every line and the repaint included. The display server's own part
// is left out (offscreen, the window's pixels go to memory).
void TextToPaintedList(benchmark::State& state, const char* text, const char* sameLetters) {
    TypeInTurn(state, QString(), text, sameLetters);
}

BENCHMARK_CAPTURE(TextToPaintedList, rack25, "aaeeeiioonnrrttsslldcupgh",
                  "haeeeiioonnrrttsslldcupga")
    ->Unit(benchmark::kMillisecond);

// As TextToPaintedList, on the Polish lexicon: the rack folded into tiles, the words written
// in their own letters. One rack of many of the language's own letters, and one of its most
// common letters, which spells three times as many words.
void PolishTextToPaintedList(benchmark::State& state, const char* text, const char* sameLetters) {
    const QString lexicon = qEnvironmentVariable("GLYPHORY_BENCH_POLISH");
    if (lexicon.isEmpty()) {
        state.SkipWithError("GLYPHORY_BENCH_POLISH names no Polish lexicon");
        return;
    }
    TypeInTurn(state, lexicon, text, sameLetters);
}

BENCHMARK_CAPTURE(PolishTextToPaintedList, rack25, "aaeiioozyrrsstwnkcłąęóśżd",
                  "deiioozyrrsstwnkcłąęóśżaa")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PolishTextToPaintedList, commonRack25, "aaeeiioozzsscrwnykpmltdjb",
                  "baeeiioozzsscrwnykpmltdja")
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
