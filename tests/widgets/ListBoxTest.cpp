/*
 * Tests TListBox, a list of text lines that it sorts with ListLineLess unless told not to, and the
 * model it shows them through. The order puts tab before blank, blank before punctuation (control
 * characters and delete included, by code), punctuation before digits, digits before letters
 * compared without case, and other characters by code last; prefixes come first, and case breaks
 * ties only afterwards, lower case first. Filling by SetLines, by a TListLines from NewLines or by
 * Clear is checked against both Lines() and the model, and under several process locales. The
 * widget tests grab the viewport to find ink, and check single selection without editing, heights
 * in whole lines and tab stops.
 */
#include "widgets/ListBox.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <string>

namespace {

// Reads the display text of column 0 in every row through the model, so a test can compare what
// the view shows with what Lines() reports.
QStringList ModelLines(const TListBox& box) {
    QStringList lines;
    const QAbstractItemModel* model = box.model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->data(model->index(row, 0)).toString();
    return lines;
}

// Sets the process's C and Qt locales for the life of the object.
class TLocaleScope {
public:
    // The C locale's name is copied into a std::string because a later setlocale call may
    // overwrite the string it returns.
    explicit TLocaleScope(const QString& name)
        : qtLocale_(QLocale()), cLocale_(std::setlocale(LC_ALL, nullptr)) {
        QLocale::setDefault(QLocale(name));
        // Most machines lack most locales; the Qt locale is then the one that matters.
        std::setlocale(LC_ALL, (name + ".UTF-8").toLatin1().constData());
    }
    // Restores both locales in the reverse order of setting them.
    ~TLocaleScope() {
        std::setlocale(LC_ALL, cLocale_.c_str());
        QLocale::setDefault(qtLocale_);
    }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
    QLocale qtLocale_;
    std::string cLocale_;
};

// The columns [left, right] of the dark pixels in rows [top, bottom] of a dark-on-light image;
// left > right when there are none.
struct TInk {
    // These defaults, left 0 and right -1, describe no ink at all.
    int left = 0;
    int right = -1;
};

// left starts at the width and right at -1, so a row range without dark pixels keeps left > right;
// rows outside the image are clamped away, and a pixel counts as ink when its grey level is below
// 128.
TInk InkIn(const QImage& image, int top, int bottom) {
    TInk ink{image.width(), -1};
    for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

// A fixed palette makes the ink checks independent of the style's colours: black text on white,
// white text on dark blue when selected.
void SetBlackOnWhite(TListBox& box) {
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 160));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    box.setPalette(palette);
}

} // namespace

class TListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void ordersLines_data();
    void ordersLines();
    void setLinesSortsAndReplacesTheContent();
    void setLinesSortsWhereverALineIsOutOfPlace_data();
    void setLinesSortsWhereverALineIsOutOfPlace();
    void fillsTensOfThousandsOfLines();
    void newLinesAreEmptyAndLeaveTheShownLinesAlone();
    void modelKeepsQtsRulesThroughFills();
    void orderIgnoresTheLocale_data();
    void orderIgnoresTheLocale();
    void selectsOneLineAndNeverEdits();
    void integralGeometryShowsWholeLines_data();
    void integralGeometryShowsWholeLines();
    void tabsAlignOnTheFontsTabStops();
    void selectedLineIsDrawnInHighlightColours();
    void newLinesAreDrawnByTheNextRepaint();
};

void TListBoxTest::ordersLines_data() {
    // order: -1 when a comes before b, 0 when neither comes first, 1 when b comes first.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    // A blank-padded number such as " 9" comes before "10" because a blank sorts before any digit.
    QTest::newRow("rack 9 before 10") << " 9\tzoo"
                                      << "10\tant" << -1;
    QTest::newRow("refill 9 before 10") << " 9 zoo"
                                        << "10 ant" << -1;
    QTest::newRow("rack length before word") << " 3\tzoo"
                                             << " 4\tant" << -1;
    QTest::newRow("rack word within length") << " 3\tant"
                                             << " 3\tate" << -1;
    QTest::newRow("tab before blank") << " 3\tate"
                                      << " 3 ate" << -1;
    QTest::newRow("blank before punctuation") << "a b"
                                              << "a!b" << -1;
    QTest::newRow("control character is punctuation") << "a\x01"
                                                      << "a0" << -1;
    QTest::newRow("delete is punctuation") << "a\x7f"
                                           << "a0" << -1;
    QTest::newRow("punctuation by code") << "a!"
                                         << "a~" << -1;
    QTest::newRow("punctuation before digit") << "a~"
                                              << "a0" << -1;
    // The underscore comes after 'A' in ASCII, yet it sorts first because punctuation precedes
    // letters whatever the codes.
    QTest::newRow("punctuation before upper case") << "_x"
                                                   << "Ax" << -1;
    QTest::newRow("digit before letter") << "9z"
                                         << "az" << -1;
    QTest::newRow("letters ignore case") << "Ant"
                                         << "bee" << -1;
    QTest::newRow("letters ignore case, upper later") << "ant"
                                                      << "Bee" << -1;
    QTest::newRow("i and I are one letter") << "ia"
                                            << "Ib" << -1;
    QTest::newRow("lower case first") << "ant"
                                      << "Ant" << -1;
    // With the letters equal, the first position where the case differs decides, and lower case
    // wins: "aNT" before "Ant".
    QTest::newRow("first case difference decides") << "aNT"
                                                   << "Ant" << -1;
    // Letters decide before case does, so "Ant" still precedes the longer "ante".
    QTest::newRow("case only breaks ties") << "Ant"
                                           << "ante" << -1;
    QTest::newRow("letter before beyond ASCII") << "zoo" << QStringLiteral("\u00e4ta") << -1;
    QTest::newRow("beyond ASCII by code")
        << QStringLiteral("\u00e4") << QStringLiteral("\u00e5") << -1;
    QTest::newRow("prefix first") << "ate"
                                  << "ates" << -1;
    QTest::newRow("prefix first, tab") << "ate"
                                       << "ate\t" << -1;
    QTest::newRow("empty first") << ""
                                 << "\t" << -1;
    QTest::newRow("long shared start") << " 9\tstainless"
                                       << " 9\tstairways" << -1;
    QTest::newRow("long shared start, case only") << " 9\tstainlesS"
                                                  << " 9\tStainless" << -1;
    QTest::newRow("long shared start, then longer") << " 9\tstainless"
                                                    << " 9\tstainless " << -1;
    QTest::newRow("equal") << " 3\tate"
                           << " 3\tate" << 0;
    QTest::newRow("both empty") << ""
                                << "" << 0;
}

void TListBoxTest::ordersLines() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Both directions are checked, so a 0 row proves neither line is less, as equal elements must
    // be under a strict ordering.
    QCOMPARE(ListLineLess(a, b), order < 0);
    QCOMPARE(ListLineLess(b, a), order > 0);
}

void TListBoxTest::setLinesSortsAndReplacesTheContent() {
    TListBox box;
    // " 3" sorts before "10" by its leading blank, then lines of the same number are ordered by
    // their words.
    box.SetLines({"10\tabominable", " 3\tate", " 9\tzoo", " 3\tant", "10\taardvarks"});
    const QStringList sorted{" 3\tant", " 3\tate", " 9\tzoo", "10\taardvarks", "10\tabominable"};
    QCOMPARE(box.Lines(), sorted);
    QCOMPARE(ModelLines(box), sorted);
    QCOMPARE(box.Count(), 5);

    box.SetLines({"bee", "Ant", "ant"});
    QCOMPARE(box.Lines(), QStringList({"ant", "Ant", "bee"}));
    QCOMPARE(ModelLines(box), box.Lines());

    box.Clear();
    QCOMPARE(box.Count(), 0);
    QCOMPARE(box.model()->rowCount(), 0);
    QCOMPARE(box.Lines(), QStringList());

    // Unsorted, the lines stay in the order given.
    box.SetSorted(false);
    // These include non-ASCII letters that would move if sorted.
    box.SetLines({" 2\tzą", " 2\tab", QStringLiteral(" 2\tąz")});
    QCOMPARE(box.Lines(), QStringList({" 2\tzą", " 2\tab", QStringLiteral(" 2\tąz")}));
    QCOMPARE(ModelLines(box), box.Lines());
}

void TListBoxTest::setLinesSortsWhereverALineIsOutOfPlace_data() {
    QTest::addColumn<QStringList>("lines");
    // The expected order comes from std::sort with ListLineLess itself, so these rows check only
    // that SetLines sorts wherever the misplaced line sits, including input already in order, a
    // single line and none.
    QTest::newRow("in order") << QStringList{"ant", "bee", "cat", "doe"};
    QTest::newRow("first out of place") << QStringList{"bee", "ant", "cat", "doe"};
    QTest::newRow("one in the middle") << QStringList{"ant", "cat", "bee", "doe"};
    QTest::newRow("last out of place") << QStringList{"ant", "bee", "doe", "cat"};
    QTest::newRow("last two equal but for case") << QStringList{"ant", "bee", "Cat", "cat"};
    QTest::newRow("reversed") << QStringList{"doe", "cat", "bee", "ant"};
    QTest::newRow("one line") << QStringList{"ant"};
    QTest::newRow("none") << QStringList{};
}

void TListBoxTest::setLinesSortsWhereverALineIsOutOfPlace() {
    QFETCH(QStringList, lines);
    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end(), ListLineLess);
    TListBox box;
    box.SetLines(lines);
    QCOMPARE(box.Lines(), sorted);
    QCOMPARE(ModelLines(box), sorted);
}

void TListBoxTest::fillsTensOfThousandsOfLines() {
    // A full rack search's worth of lines, handed over in reverse order.
    QStringList lines;
    // Each word spells i in base 26, least significant digit first, with a standing for 0: i = 27
    // gives "bb", and 55000 needs four letters; the words are all distinct, and each is prefixed
    // by its length padded to two columns.
    for (int i = 55000; i > 0; --i) {
        QString word;
        for (int n = i; n > 0; n /= 26)
            word += QChar(u'a' + n % 26);
        lines << QString::asprintf("%2d\t%s", static_cast<int>(word.size()), qPrintable(word));
    }
    TListBox box;
    box.SetLines(lines);
    QCOMPARE(box.Count(), 55000);
    QVERIFY(std::is_sorted(box.Lines().begin(), box.Lines().end(), ListLineLess));
    QCOMPARE(ModelLines(box), box.Lines());
}

void TListBoxTest::newLinesAreEmptyAndLeaveTheShownLinesAlone() {
    // The memory of the lines shown before comes back for the next fill; the lines shown now
    // must not change while that fill is made, nor carry over into it.
    TListBox box;
    box.SetLines({"ant", "bee"});
    box.SetLines({"cat", "doe", "eel"});
    for (const QStringList& next : {QStringList{"fox"}, QStringList{"gnu", "hen"}}) {
        const QStringList shown = box.Lines();
        // NewLines hands out an empty TListLines; filling it must leave the shown lines and the
        // model untouched until it is passed to SetLines.
        TListLines lines = box.NewLines();
        QCOMPARE(lines.Count(), 0);
        for (const QString& line : next)
            lines.Append(line);
        QCOMPARE(box.Lines(), shown);
        QCOMPARE(ModelLines(box), shown);
        box.SetLines(std::move(lines));
        QCOMPARE(box.Lines(), next);
        QCOMPARE(ModelLines(box), next);
    }
}

void TListBoxTest::modelKeepsQtsRulesThroughFills() {
    // Qt's own checks of a model (indexes, rows, parents, data, flags) after every change.
    TListBox box;
    QAbstractItemModelTester tester(box.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    box.SetLines({" 3\tant", " 3\tate"});
    box.SetLines(QStringList());
    box.SetLines({"bee", "ant"});
    box.Clear();
    const QAbstractItemModel* model = box.model();
    box.SetLines({"ant"});
    // The model is a flat list of one column: out-of-range rows, column 1, negative rows and
    // children of a row all give invalid indexes.
    QVERIFY(!model->index(1, 0).isValid());
    QVERIFY(!model->index(0, 1).isValid());
    QVERIFY(!model->index(-1, 0).isValid());
    QVERIFY(!model->index(0, 0, model->index(0, 0)).isValid());
    QCOMPARE(model->rowCount(model->index(0, 0)), 0);
    // The model gives no tooltip data.
    QVERIFY(!model->data(model->index(0, 0), Qt::ToolTipRole).isValid());
}

void TListBoxTest::orderIgnoresTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("Swedish") << "sv_SE";
    QTest::newRow("Turkish") << "tr_TR";
    QTest::newRow("German") << "de_DE";
}

void TListBoxTest::orderIgnoresTheLocale() {
    QFETCH(QString, locale);
    // Lines that Swedish (a-ring before a-umlaut), Turkish (dotless I) or German (umlauts
    // among the plain letters) collation would put in another order.
    const QStringList sorted{" 9\tzoo",
                             "_x",
                             "10\tant",
                             "ant",
                             "Ant",
                             "bee",
                             "ia",
                             "Ib",
                             "zoo",
                             QStringLiteral("\u00e4ta"),
                             QStringLiteral("\u00e5t"),
                             QStringLiteral("\u00f6l")};
    QStringList shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    // The sorted list is reversed and then rotated by five places, so the input is far from
    // sorted.
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());

    TListBox box;
    {
        // The scope ends before the check, so only the sort inside SetLines runs under the chosen
        // locale.
        const TLocaleScope scope(locale);
        box.SetLines(shuffled);
    }
    QCOMPARE(box.Lines(), sorted);
}

void TListBoxTest::selectsOneLineAndNeverEdits() {
    TListBox box;
    box.SetLines({"ant", "bee", "cat"});
    box.resize(238, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const auto click = [&box](int row, Qt::KeyboardModifiers modifiers) {
        const QRect rect = box.visualRect(box.model()->index(row, 0));
        QTest::mouseClick(box.viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    // Ctrl and Shift clicks would add to a multiple selection; afterwards only row 1, the last one
    // clicked, may be selected.
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    click(1, Qt::ShiftModifier);
    const QModelIndexList selected = box.selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 1);

    // A double click and F2 are the usual edit triggers; neither may open a line editor or change
    // a line.
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier,
                       box.visualRect(selected.front()).center());
    QTest::keyClick(&box, Qt::Key_F2);
    QVERIFY(box.findChildren<QLineEdit*>().isEmpty());
    QCOMPARE(box.Lines(), QStringList({"ant", "bee", "cat"}));
}

// The height asked for is the frame on both sides, `lines` whole lines and `spare` pixels
// more (fewer when negative); the list keeps its frame and the most whole lines that fit, at
// least one. `frame` is the width of a plain box frame, -1 for the style's own.
void TListBoxTest::integralGeometryShowsWholeLines_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("spare");
    QTest::addColumn<int>("shown");
    QTest::newRow("10 px, 12 lines exactly") << 10 << -1 << 12 << 0 << 12;
    // A 16-pixel font and one pixel short of 9 lines leaves room for only 8.
    QTest::newRow("16 px, a pixel short of 9 lines") << 16 << -1 << 9 << -1 << 8;
    QTest::newRow("16 px, 8 lines and 5 pixels") << 16 << -1 << 8 << 5 << 8;
    QTest::newRow("23 px, frame 3, a pixel short of 6 lines") << 23 << 3 << 6 << -1 << 5;
    QTest::newRow("23 px, frame 3, 5 lines and 3 pixels") << 23 << 3 << 5 << 3 << 5;
    QTest::newRow("16 px, no frame, 7 lines exactly") << 16 << 0 << 7 << 0 << 7;
    QTest::newRow("16 px, a pixel short of one line") << 16 << -1 << 1 << -1 << 1;
    // A request of the frames plus 2 pixels cannot hold a line, yet the list still shows one.
    QTest::newRow("16 px, frame 3, too low for a line") << 16 << 3 << 0 << 2 << 1;
}

void TListBoxTest::integralGeometryShowsWholeLines() {
    QFETCH(int, pixelSize);
    QFETCH(int, frame);
    QFETCH(int, lines);
    QFETCH(int, spare);
    QFETCH(int, shown);
    QWidget window;
    window.resize(400, 400);
    TListBox box(&window);
    QFont font = box.font();
    font.setPixelSize(pixelSize);
    box.setFont(font);
    if (frame >= 0) {
        box.setFrameStyle(frame == 0 ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
        box.setLineWidth(frame);
    }
    QStringList content;
    for (int i = 0; i < 40; ++i)
        content << QString::asprintf("%2d\tword", i);
    box.SetLines(content);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (frame >= 0)
        QCOMPARE(box.frameWidth(), frame);

    // The frame width is read from the box itself, so rows with the style's own frame (-1) work
    // too; with a line height of 20 and a frame of 3, a request of 6 + 120 - 1 = 125 pixels gives
    // 6 + 100 = 106.
    const int line = box.LineHeight();
    const int frames = 2 * box.frameWidth();
    box.SetIntegralGeometry(3, 4, 238, frames + lines * line + spare);
    QCOMPARE(box.geometry(), QRect(3, 4, 238, frames + shown * line));
    const int inside = shown * line;
    // The view must lay its lines out at LineHeight and leave the whole inside to them.
    QCOMPARE(box.viewport()->height(), inside);
    const QRect first = box.visualRect(box.model()->index(0, 0));
    const QRect second = box.visualRect(box.model()->index(1, 0));
    QCOMPARE(first.height(), line);
    QCOMPARE(second.top() - first.top(), line);

    // The tab stop is TabStopUnits quarters of the font's average character width.
    QCOMPARE(box.TabStopDistance(),
             TListBox::TabStopUnits * QFontMetricsF(font).averageCharWidth() / 4);
}

void TListBoxTest::tabsAlignOnTheFontsTabStops() {
    TListBox box;
    SetBlackOnWhite(box);
    QFont font = box.font();
    font.setPixelSize(16);
    box.setFont(font);
    // Sorted: "\tW", "H\tW", "W". The W after a tab starts one tab stop right of the bare W,
    // whether the tab opens the line or follows a letter.
    box.SetLines({"W", "H\tW", "\tW"});
    // Five lines tall, room for all three lines.
    box.resize(238, 5 * box.LineHeight());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // Grabbing paints the viewport into a pixmap, so the ink checks see what the box draws.
    const QImage image = box.viewport()->grab().toImage();
    const auto ink = [&](int row) {
        const QRect rect = box.visualRect(box.model()->index(row, 0));
        return InkIn(image, rect.top(), rect.bottom());
    };
    const TInk tabbed = ink(0);
    const TInk afterLetter = ink(1);
    const TInk bare = ink(2);
    QVERIFY(bare.left <= bare.right);
    QVERIFY(tabbed.left <= tabbed.right);
    // Glyphs land on fractional positions, so the ink may move by a pixel.
    QVERIFY2(std::abs(tabbed.left - bare.left - box.TabStopDistance()) <= 1.5,
             qPrintable(QString("W at %1 and %2, tab stop %3")
                            .arg(bare.left)
                            .arg(tabbed.left)
                            .arg(box.TabStopDistance())));
    // The W after a tab ends in the same column whether the tab follows H or opens the line.
    QVERIFY(std::abs(afterLetter.right - tabbed.right) <= 1);
    // The H adds ink to the left of the tabbed W.
    QVERIFY(afterLetter.left < tabbed.left);
}

void TListBoxTest::selectedLineIsDrawnInHighlightColours() {
    TListBox box;
    SetBlackOnWhite(box);
    box.SetLines({" 3\tant", " 3\tbee"});
    box.resize(238, 5 * box.LineHeight());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QModelIndex second = box.model()->index(1, 0);
    box.selectionModel()->select(second, QItemSelectionModel::ClearAndSelect);

    const QImage image = box.viewport()->grab().toImage();
    const QRect rect = box.visualRect(second);
    const QColor highlight = box.palette().color(QPalette::Highlight);
    int highlightPixels = 0;
    int textPixels = 0;
    // Every pixel of the selected row must be other than black, while highlight-coloured and white
    // text pixels are counted.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            highlightPixels += pixel == highlight;
            textPixels += pixel == Qt::white;
            QVERIFY2(pixel != Qt::black, "text of the selected line drawn in the normal colour");
        }
    }
    // More highlight pixels than one pixel row of the line holds shows that the background was
    // filled, not just touched.
    QVERIFY(highlightPixels > rect.width());
    QVERIFY(textPixels > 0);
    // The line above is unselected: black ink on white.
    const QRect above = box.visualRect(box.model()->index(0, 0));
    // InkIn scans the whole row width, so the check that its leftmost ink lies inside the line's
    // rectangle confirms that the unselected line has black ink.
    QVERIFY(InkIn(image, above.top(), above.bottom()).left <= above.right());
}

void TListBoxTest::newLinesAreDrawnByTheNextRepaint() {
    // The lines go to the screen with the repaint that follows the fill, the one that shows
    // the rest of the window's changes, not one repaint later.
    TListBox box;
    SetBlackOnWhite(box);
    box.resize(238, 5 * box.LineHeight());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.SetLines({" 3\tant", " 3\tbee"});
    // No events are processed between SetLines and the grab, so the lines must already be in place
    // for the paint that the grab itself triggers.
    const QImage image = box.viewport()->grab().toImage();
    const TInk ink = InkIn(image, 0, image.height() - 1);
    QVERIFY2(ink.left <= ink.right, "the repaint after the fill drew no line");
}

QTEST_MAIN(TListBoxTest)
#include "ListBoxTest.moc"
