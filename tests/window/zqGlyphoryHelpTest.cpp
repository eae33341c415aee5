// The window's Help button: what reaches the help engine, and where the focus goes.
#include "zqGlyphory.h"

#include "runtime/AppPath.h"
#include "widgets/Application.h"
#include "TempDir.h"
#include "zqHTMLHelp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const TStartupTiming Quick{1, 3, 200};

struct Call {
    std::string file;
    std::uint32_t command;
    std::uintptr_t data;

    friend bool operator==(const Call&, const Call&) = default;
};

std::vector<Call> calls;

void* FakeHtmlHelp(void*, const char* file, std::uint32_t command, std::uintptr_t data) {
    calls.push_back({file == nullptr ? "(null)" : file, command, data});
    return nullptr;
}

} // namespace

class WindowHelpTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<TfrmGlyphory> form;

private slots:
    void init() {
        dir = std::make_unique<TempDir>();
        const std::vector<std::string> words{"at"};
        dir->Write("OSPD.lex", LexiconBytes(LetterCount(words), LexiconBody(words)));
        TApplication::Instance()->SetErrorBox([](const QString&, const QString&) {});
        form = std::make_unique<TfrmGlyphory>(QString::fromStdString(dir->Path() + "/"), Quick);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->lbWebLink != nullptr);
        HtmlHelpEntry = FakeHtmlHelp;
        calls.clear();
    }

    void cleanup() {
        form.reset();
        HtmlHelpEntry = nullptr;
    }

    void click_opensTheHelpFileBesideTheProgram() {
        QCOMPARE(TApplication::Instance()->HelpFile, QStringLiteral("Glyphory.chm"));
        QTest::mouseClick(form->btnHelp, Qt::LeftButton);
        const std::vector<Call> expected{{ExecutableDir() + "Glyphory.chm", 0, 0}};
        QVERIFY(calls == expected);
    }

    void click_leavesNoControlFocused() {
        for (QWidget* control :
             {static_cast<QWidget*>(form->btnHelp), static_cast<QWidget*>(form->edAnagram)}) {
            control->setFocus();
            QCOMPARE(form->focusWidget(), control);
            QTest::mouseClick(form->btnHelp, Qt::LeftButton);
            // The window's active control is gone: a click does not give the button focus.
            QCOMPARE(form->focusWidget(), nullptr);
            QVERIFY(!form->btnHelp->hasFocus());
        }
        QCOMPARE(calls.size(), std::size_t{2});
    }

    void f1_sendsNothing() {
        for (QWidget* control :
             {static_cast<QWidget*>(form->btnHelp), static_cast<QWidget*>(form->edAnagram),
              static_cast<QWidget*>(form.get())})
            QTest::keyClick(control, Qt::Key_F1);
        QVERIFY(calls.empty());
        QCOMPARE(form->edAnagram->text(), QStringLiteral("g?y?h?ry"));
    }

    // The application's help event goes with the window it calls.
    void helpEvent_endsWithTheWindow() {
        QVERIFY(TApplication::Instance()->HelpCommand(0, 0));
        form.reset();
        QVERIFY(!TApplication::Instance()->HelpCommand(0, 0));
        QCOMPARE(calls.size(), std::size_t{1});
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    WindowHelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "zqGlyphoryHelpTest.moc"
