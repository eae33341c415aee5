// A list of text lines kept in a fixed order that does not depend on the locale, or in the
// order its owner gives them.
#pragma once

#include "widgets/ListLines.h"

#include <QListView>
#include <QStringList>

#include <optional>

class TListLinesModel;

// A one-column list of text lines, one selectable at a time, sorted by ListLineLess unless
// told otherwise. Lines are handed over whole: SetLines checks their order in one pass
// (sorting them only when they are not in order already) and gives them to the model in one step,
// which keeps fills of tens of thousands of lines fast; the model makes a line's text only when the
// view asks for that line. Tab characters in a line align on tab stops every TabStopUnits
// dialog units of the list's font (a dialog unit is a quarter of the font's average
// character width). With SetIntegralGeometry the list's height shrinks to show a whole
// number of lines. A screen reader is told of the current line whenever the list takes the
// focus.
class TListBox : public QListView {
    Q_OBJECT

public:
    static constexpr int TabStopUnits = 10;

    explicit TListBox(QWidget* parent = nullptr);
    ~TListBox() override;

    // Whether the list keeps its lines in ListLineLess order, as it does from the start, or
    // shows them in the order they are given. A change applies from the next lines set.
    void SetSorted(bool sorted) noexcept { sorted_ = sorted; }
    bool Sorted() const noexcept { return sorted_; }

    void SetLines(TListLines lines);
    void SetLines(const QStringList& lines);
    // An empty list of lines to fill for SetLines, holding the memory of the lines that the
    // list showed before the ones it shows now, so that a fill reuses that memory.
    TListLines NewLines();
    // The lines as a list of strings, made on the first call after a change.
    const QStringList& Lines() const;
    int Count() const noexcept;
    void Clear();

    // Sets the geometry with the height cut down to frame + a whole number of lines.
    void SetIntegralGeometry(int left, int top, int width, int height);
    // The pixel distance between tab stops for the current font.
    qreal TabStopDistance() const;
    int LineHeight() const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    TListLinesModel* model_;
    mutable std::optional<QStringList> linesAsStrings_;
    TListLines spareLines_;
    bool sorted_ = true;
};
