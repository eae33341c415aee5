// A list of text lines kept in a fixed order that does not depend on the locale.
#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

// Compares two list lines as the list box orders them: whole lines, letters without regard
// to case, blanks and tabs before other punctuation, punctuation before digits, digits before
// letters, letters before characters beyond ASCII. Lines equal but for case: lower case
// first. The same on every machine, whatever its locale.
// Example: " 9\tzoo" < "10\tant"; "ant" < "Ant" < "bee".
bool ListLineLess(const QString& a, const QString& b);

// A one-column list of text lines, one selectable at a time, always sorted by ListLineLess.
// Lines are handed over whole: SetLines sorts them once and gives them to the model in one
// step, which keeps fills of tens of thousands of lines fast. Tab characters in a line align
// on tab stops every TabStopUnits dialog units of the list's font (a dialog unit is a
// quarter of the font's average character width). With SetIntegralHeight the list's height
// shrinks to show a whole number of lines.
class TListBox : public QListView {
    Q_OBJECT

public:
    static constexpr int TabStopUnits = 10;

    explicit TListBox(QWidget* parent = nullptr);

    void SetLines(QStringList lines);
    const QStringList& Lines() const noexcept { return lines_; }
    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    void Clear();

    // Sets the geometry with the height cut down to frame + a whole number of lines.
    void SetIntegralGeometry(int left, int top, int width, int height);
    // The pixel distance between tab stops for the current font.
    qreal TabStopDistance() const;
    int LineHeight() const;

private:
    QStringListModel* model_;
    QStringList lines_;
};
