#include "widgets/ListBox.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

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

// The list's lines as a model, without a copy: each line becomes a string only when the view
// asks for it, which it does for the few lines it shows (and the first, for the item size).
class TListLinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const TListLines& Lines() const noexcept { return lines_; }
    // Shows lines, and leaves the lines shown before in their place.
    void SwapLines(TListLines& lines) {
        beginResetModel();
        std::swap(lines_, lines);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : Rows();
    }

    // The view asks for the index of every row when it lays the rows out: answered here
    // directly rather than through the base class's round of virtual calls.
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid() || column != 0 || row < 0 || row >= Rows())
            return {};
        return createIndex(row, 0);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= Rows())
            return {};
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return lines_[index.row()].toString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }

private:
    // The view counts rows in an int; lines past that (memory would run out first) are not
    // shown.
    int Rows() const noexcept {
        return static_cast<int>(std::min<qsizetype>(lines_.Count(), INT_MAX));
    }

    TListLines lines_;
};

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new TListLinesModel(this)) {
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

TListBox::~TListBox() = default;

void TListBox::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // The view tells a reader of its current line (which it makes the first line, if there
    // was none) while it takes the focus, before the widget tells of taking it: the reader
    // ends on the list as a whole and never says the line the arrow keys move from. Told once
    // more after that, the reader says the line.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid())
                return;
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(currentIndex().row());
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

void TListBox::SetLines(TListLines lines) {
    // Callers mostly hand over lines in order already; checking is one pass, sorting many.
    if (sorted_ && !lines.IsSorted())
        lines.Sort();
    linesAsStrings_.reset();
    model_->SwapLines(lines);
    spareLines_ = std::move(lines);
    // The view would lay the new lines out on a timer of its own, after the window's next
    // repaint: the list would reach the screen one repaint after the rest of the window.
    // Laid out now, it goes out with the same repaint.
    executeDelayedItemsLayout();
}

void TListBox::SetLines(const QStringList& lines) {
    SetLines(TListLines(lines));
}

TListLines TListBox::NewLines() {
    TListLines lines = std::move(spareLines_);
    lines.Clear();
    return lines;
}

const QStringList& TListBox::Lines() const {
    if (!linesAsStrings_)
        linesAsStrings_ = model_->Lines().ToStringList();
    return *linesAsStrings_;
}

int TListBox::Count() const noexcept {
    return model_->rowCount();
}

void TListBox::Clear() {
    SetLines(TListLines());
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
