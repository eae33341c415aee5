#include "widgets/ListBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// The sort key of one character: its class in the high bits, its value within the class in
// the low 16. Plain ASCII arithmetic on purpose: QChar::toLower and friends would drag in
// Unicode case rules, and anything locale-aware would make the order differ between machines.
int CharKey(char16_t c) {
    enum : int { Blank = 0, Punctuation = 1, Digit = 2, Letter = 3, BeyondAscii = 4 };
    int cls = Punctuation;
    int value = c;
    if (c >= 0x80)
        cls = BeyondAscii;
    else if (c == u' ' || c == u'\t')
        cls = Blank;
    else if (c >= u'0' && c <= u'9')
        cls = Digit;
    else if (c >= u'a' && c <= u'z')
        cls = Letter;
    else if (c >= u'A' && c <= u'Z') {
        cls = Letter;
        value = c - u'A' + u'a';
    }
    return (cls << 16) | value;
}

bool IsAsciiLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}

qreal TabStopDistanceFor(const QFont& font) {
    return TListBox::TabStopUnits * QFontMetricsF(font).averageCharWidth() / 4;
}

// One height for the view's items and for SetIntegralGeometry, so that a list cut to a whole
// number of lines really shows whole lines.
int LineHeightFor(const QFont& font) {
    return QFontMetrics(font).height();
}

// The style's own item view text margin (QCommonStyle keeps the text this far from either
// edge), so that our text sits where the default delegate would put it.
int TextMargin(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

QTextOption LineTextOption(const QFont& font) {
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabStopDistanceFor(font));
    return option;
}

// The width of a line laid out as paint() draws it, tabs included.
int LineWidth(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(LineTextOption(font));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    const qreal width = line.isValid() ? line.naturalTextWidth() : 0;
    layout.endLayout();
    return static_cast<int>(std::ceil(width));
}

// The default delegate lays text out with a fixed tab distance of its own; the list's lines
// need the tab stops of the list's font, so the text is drawn here and everything else
// (background, selection, focus) is left to the style.
class TTabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = TextMargin(widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                                   .adjusted(margin, 0, -margin, 0);

        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorGroup group =
            !opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
            : opt.state.testFlag(QStyle::State_Active) ? QPalette::Normal
                                                       : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(
            opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(textRect);
        painter->drawText(QRectF(textRect), text, LineTextOption(opt.font));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        return {LineWidth(opt.text, opt.font) + 2 * TextMargin(opt.widget),
                LineHeightFor(opt.font)};
    }
};

} // namespace

bool ListLineLess(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int ka = CharKey(a[i].unicode());
        const int kb = CharKey(b[i].unicode());
        if (ka != kb)
            return ka < kb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Equal keys and lengths: the lines differ, if at all, only in the case of letters.
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return IsAsciiLower(a[i].unicode());
    }
    return false;
}

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new QStringListModel(this)) {
    setModel(model_);
    setItemDelegate(new TTabStopDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view takes its item size from the first line; that is what keeps huge fills fast,
    // and it also means a horizontal scroll range would only fit the first line. The lines
    // are short words, so the list simply clips the rare line wider than itself.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TListBox::SetLines(QStringList lines) {
    // Callers mostly hand over lines in order already; checking is one pass, sorting many.
    if (!std::is_sorted(lines.begin(), lines.end(), ListLineLess))
        std::sort(lines.begin(), lines.end(), ListLineLess);
    lines_ = std::move(lines);
    model_->setStringList(lines_);
}

void TListBox::Clear() {
    lines_.clear();
    model_->setStringList(lines_);
}

void TListBox::SetIntegralGeometry(int left, int top, int width, int height) {
    const int frame = 2 * frameWidth();
    const int line = LineHeight();
    const int count = std::max(1, (height - frame) / line);
    setGeometry(left, top, width, frame + count * line);
}

qreal TListBox::TabStopDistance() const {
    return TabStopDistanceFor(font());
}

int TListBox::LineHeight() const {
    return LineHeightFor(font());
}
