#include "widgets/AccessibleLineEdit.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSet>

namespace {

QSet<const QObject*>& Registered() {
    static QSet<const QObject*> edits;
    return edits;
}

class TAccessibleLineEdit : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TAccessibleLineEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Edit()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text has no attributes: all of it is one run.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset)
            return {};
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Edit()->text().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        if (offset == -2)
            offset = Edit()->cursorPosition();
        else if (offset == -1)
            offset = characterCount();
        // Qt's search for the end of the item never stops at the end of the text: the item
        // there is the one before it.
        const bool item =
            boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary;
        if (item && offset > 0 && offset == characterCount())
            --offset;
        return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        if (offset == -2)
            offset = Edit()->cursorPosition();
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        if (offset == -2)
            offset = Edit()->cursorPosition();
        return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
    }

    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }

    QRect characterRect(int offset) const override {
        const QString letter = text(offset, offset + 1);
        if (letter.isEmpty())
            return {};
        const QFontMetrics metrics(Edit()->font());
        const QRect contents = Edit()->contentsRect() - Edit()->textMargins();
        const int x = contents.left() + metrics.horizontalAdvance(text(0, offset));
        const QRect box(x, contents.top(), metrics.horizontalAdvance(letter), metrics.height());
        return box.translated(Edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { Edit()->setCursorPosition(startIndex); }

    // Edits go through the edit box as typing does, its length limit included.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (Edit()->isReadOnly())
            return;
        Edit()->setSelection(startOffset, endOffset - startOffset);
        Edit()->insert(text);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* LineEditFactory(const QString&, QObject* object) {
    if (!Registered().contains(object))
        return nullptr;
    return new TAccessibleLineEdit(static_cast<QLineEdit*>(object));
}

} // namespace

void SetAccessibleLineEdit(QLineEdit* edit) {
    static const bool installed = [] {
        QAccessible::installFactory(LineEditFactory);
        return true;
    }();
    (void)installed;
    if (!Registered().contains(edit))
        QObject::connect(edit, &QObject::destroyed, [edit] { Registered().remove(edit); });
    Registered().insert(edit);
}
