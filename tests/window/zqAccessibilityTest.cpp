// The window as a screen reader sees it: every control with a role, a name and its actions,
// the step buttons' disabled state, the list's rows, and the title-bar buttons' functions
// reached from the keyboard through the system menu.
#include "zqGlyphory.h"

#include "skin/SkinTitleBar.h"
#include "widgets/Application.h"
#include "widgets/ListBox.h"
#include "widgets/SpeedButton.h"
#include "TempDir.h"
#include "zqPicturePanel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDebug>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const TStartupTiming Quick{1, 3, 200};

// The roles of the controls a person acts on or reads, which must all have a name.
bool IsControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::StaticText:
        return true;
    default:
        return false;
    }
}

// The tree below node, one line each, indented by depth: role, name, actions.
void Dump(QAccessibleInterface* node, int depth, QString& out) {
    QAccessibleActionInterface* actions = node->actionInterface();
    QDebug(&out).nospace() << QString(depth * 2, u' ') << node->role() << " '"
                           << node->text(QAccessible::Name) << "' "
                           << (actions ? actions->actionNames().join(u',') : QString()) << '\n';
    for (int i = 0; i < node->childCount() && i < 20; ++i)
        Dump(node->child(i), depth + 1, out);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<TfrmGlyphory> form;

    void Open() {
        const std::vector<std::string> words{"at", "ate", "eat", "et", "eta", "ta", "tae", "tea"};
        dir = std::make_unique<TempDir>();
        dir->Write("OSPD.lex", LexiconBytes(LetterCount(words), LexiconBody(words)));
        form = std::make_unique<TfrmGlyphory>(QString::fromStdString(dir->Path() + "/"), Quick);
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(form->lbWebLink != nullptr);
    }

    void Type(const QString& text) {
        form->edAnagram->selectAll();
        QTest::keyClick(form->edAnagram, Qt::Key_Backspace);
        QTest::keyClicks(form->edAnagram, text);
    }

    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }

    static bool Disabled(QObject* object) { return Of(object)->state().disabled; }

    static void Press(QObject* object) {
        Of(object)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // The title bar's buttons (a class without a meta-object of its own, so found by its type).
    QList<TTitleButton*> TitleButtons() const {
        QList<TTitleButton*> buttons;
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (auto* button = dynamic_cast<TTitleButton*>(widget))
                buttons.append(button);
        return buttons;
    }

private slots:
    // As a reader running from the start sees it: roles are taken when first asked for,
    // which happens as soon as a title or a text changes.
    void initTestCase() { QAccessible::setActive(true); }

    void init() { Open(); }
    void cleanup() { form.reset(); }

    void everyControlHasItsRoleNameAndAction_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("press");
        QTest::newRow("window") << "form" << int(QAccessible::Window)
                                << "Glyphory - v" GLYPHORY_TEST_VERSION << false;
        QTest::newRow("shorter") << "btnDec" << int(QAccessible::PushButton) << "Shorter words"
                                 << true;
        QTest::newRow("longer") << "btnInc" << int(QAccessible::PushButton) << "Longer words"
                                << true;
        QTest::newRow("help") << "btnHelp" << int(QAccessible::PushButton) << "Help" << true;
        QTest::newRow("edit box") << "edAnagram" << int(QAccessible::EditableText)
                                  << "Rack or pattern" << false;
        QTest::newRow("list") << "lbWordsFound" << int(QAccessible::List) << "Words found" << false;
        QTest::newRow("label") << "lbNoChars" << int(QAccessible::StaticText) << "No. Characters"
                               << false;
        QTest::newRow("number") << "pnNoChars" << int(QAccessible::StaticText) << "2" << false;
        QTest::newRow("web address") << "lbWebLink" << int(QAccessible::Link) << "" << true;
        for (const char* title : {"Menu", "Picture", "Minimize", "Close"})
            QTest::newRow(title) << title << int(QAccessible::PushButton) << title << true;
    }

    void everyControlHasItsRoleNameAndAction() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, press);
        const QHash<QString, QObject*> controls{
            {"form", form.get()},           {"btnDec", form->btnDec},
            {"btnInc", form->btnInc},       {"btnHelp", form->btnHelp},
            {"edAnagram", form->edAnagram}, {"lbWordsFound", form->lbWordsFound},
            {"lbNoChars", form->lbNoChars}, {"pnNoChars", form->pnNoChars},
            {"lbWebLink", form->lbWebLink}};
        QObject* object = controls.value(control);
        for (TTitleButton* button : TitleButtons())
            if (button->Button().Name == control)
                object = button;
        QVERIFY2(object != nullptr, qPrintable(control));
        QAccessibleInterface* node = Of(object);
        QCOMPARE(int(node->role()), role);
        QCOMPARE(node->text(QAccessible::Name), name.isEmpty() ? form->lbWebLink->text() : name);
        QVERIFY(!node->text(QAccessible::Name).isEmpty());
        const bool hasPress =
            node->actionInterface() != nullptr && node->actionInterface()->actionNames().contains(
                                                      QAccessibleActionInterface::pressAction());
        QCOMPARE(hasPress, press);
    }

    void noControlIsUnnamed() {
        form->pnPicture->show();
        Type("tea");
        QString tree;
        Dump(Of(form.get()), 0, tree);
        std::vector<QAccessibleInterface*> todo{Of(form.get())};
        while (!todo.empty()) {
            QAccessibleInterface* node = todo.back();
            todo.pop_back();
            if (IsControl(node->role()))
                QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(tree));
            for (int i = 0; i < node->childCount(); ++i)
                todo.push_back(node->child(i));
        }
    }

    void theStepButtonsShowTheirStateAndStepWhenPressed() {
        Type("?a?");
        QVERIFY(Disabled(form->btnDec));
        QVERIFY(Disabled(form->btnInc));
        Press(form->btnInc); // disabled: nothing
        QCOMPARE(form->MinLength, 2);

        Type("tea");
        QVERIFY(Disabled(form->btnDec));
        QVERIFY(!Disabled(form->btnInc));
        Press(form->btnInc);
        QCOMPARE(form->MinLength, 3);
        QCOMPARE(form->lbWordsFound->Count(), 5);
        QVERIFY(!Disabled(form->btnDec));
        QVERIFY(Disabled(form->btnInc));
        // One step per press, with no timer left running.
        QVERIFY(!form->StepTimer->isActive());
        Press(form->btnDec);
        QCOMPARE(form->MinLength, 2);
    }

    void theBoxAroundTheNumberIsNoWindow() {
        QCOMPARE(Of(form->shNoChars)->role(), QAccessible::Client);
    }

    void theNumberIsLabelledNoCharacters() {
        // Qt's Label: the other object is the label of this one (AT-SPI's labelled-by).
        const auto labels = Of(form->pnNoChars)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), form->lbNoChars);
    }

    void theListReadsItsRows() {
        Type("tea");
        QAccessibleInterface* list = Of(form->lbWordsFound);
        QCOMPARE(list->childCount(), 8);
        QAccessibleInterface* row = list->child(3);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral(" 3\tate"));
    }

    // A reader puts the text together from its runs of attributes and asks for the word at
    // the caret, which typing leaves at the end.
    void theEditBoxReadsItsTextWholeUpToTheLastWord() {
        Type("tea");
        QAccessibleTextInterface* text = Of(form->edAnagram)->textInterface();
        QVERIFY(text != nullptr);
        int start = -1;
        int end = -1;
        text->attributes(1, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 3));
        for (auto boundary : {QAccessible::WordBoundary, QAccessible::SentenceBoundary}) {
            QCOMPARE(text->textAtOffset(3, boundary, &start, &end), QStringLiteral("tea"));
            QCOMPARE(std::pair(start, end), std::pair(0, 3));
        }
        QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end),
                 QStringLiteral("e"));
        QCOMPARE(text->cursorPosition(), 3);
    }

    void thePictureButtonShowsThePicture() {
        QVERIFY(!form->pnPicture->isVisible());
        for (TTitleButton* button : TitleButtons())
            if (button->Button().Name == u"Picture")
                Press(button);
        QTRY_VERIFY(form->pnPicture->isVisible());
    }

    // What the title bar's buttons do, from the keyboard: the system menu, then its items.
    void theMenuKeysOpenTheSystemMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("alt+space") << int(Qt::Key_Space) << int(Qt::AltModifier);
        QTest::newRow("f10") << int(Qt::Key_F10) << int(Qt::NoModifier);
    }

    void theMenuKeysOpenTheSystemMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Type("tea");
        QTest::keyClick(form->edAnagram, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = form->findChild<QMenu*>(QStringLiteral("SkinSystemMenu"))) != nullptr &&
                    menu->isVisible());
        QStringList items;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                items.append(action->text() + (action->isEnabled() ? "" : " (disabled)"));
        QCOMPARE(items, (QStringList{"Restore (disabled)", "Minimize", "Maximize (disabled)",
                                     "Picture", "Close", "&Word list"}));
        // The key typed nothing.
        QCOMPARE(form->edAnagram->text(), QStringLiteral("tea"));
        menu->actions().at(3)->trigger();
        menu->close();
        QTRY_VERIFY(form->pnPicture->isVisible());
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // The first search, for "g?y?h?ry", fails on a lexicon without a word in g.
    application.SetErrorBox([](const QString&, const QString&) {});
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "zqAccessibilityTest.moc"
