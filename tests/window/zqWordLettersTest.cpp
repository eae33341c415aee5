// The window on a lexicon of its own alphabet: letters beyond a to z typed by keys and by an
// input method, folded as the alphabet folds them, tiles of two letters, the tile limit, and
// the words listed in their own letters.
#include "zqGlyphory.h"

#include "skin/SkinData.h"
#include "widgets/Application.h"
#include "widgets/ListBox.h"
#include "zqLexiconChoice.h"
#include "TempDir.h"
#include "zqLexiconInfo.h"
#include "zqWordLetters.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

const TStartupTiming Quick{1, 3, 200};

// Spanish-like tiles with a few of other languages: "ch" is one tile, ñ another, é and á are
// written e and a.
TzqAlphabet Mixed() {
    std::string fault;
    auto alphabet = TzqAlphabet::Make("es",
                                      {{'a', "a", 1},
                                       {'c', "c", 3},
                                       {'d', "ch", 5},
                                       {'e', "e", 1},
                                       {'h', "h", 4},
                                       {'i', "i", 1},
                                       {'n', "n", 1},
                                       {'o', "ñ", 8},
                                       {'p', "o", 1},
                                       {'B', "ж", 1},
                                       {'C', "д", 1},
                                       {'D', "ä", 1}},
                                      {{"é", "e"}, {"á", "a"}}, fault);
    return alphabet ? *alphabet : TzqAlphabet();
}

// The words in their own letters; the lexicon holds their codes.
std::string MixedLexicon(const std::vector<std::string>& spelled) {
    const TzqAlphabet alphabet = Mixed();
    std::vector<std::string> words;
    for (const std::string& word : spelled) {
        std::string codes;
        alphabet.Fold(word, codes);
        words.push_back(codes);
    }
    return LexiconBytes(LetterCount(words), LexiconBody(words)) +
           FormatLexiconInfo({alphabet, words.size(), "test words", ""});
}

} // namespace

class WordLettersTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<TfrmGlyphory> form;
    QStringList errors;
    std::string mixedPath;

    void Open() {
        dir = std::make_unique<TempDir>();
        dir->Write("OSPD.lex", LexiconBytes(LetterCount({"at", "ta"}), LexiconBody({"at", "ta"})));
        mixedPath = dir->Write(
            "es.lex", MixedLexicon({"ni", "no", "niño", "chico", "ae", "жд", "äa", "ch", "ache"}));
        form = std::make_unique<TfrmGlyphory>(QString::fromStdString(dir->Path() + "/"), Quick,
                                              nullptr, QString::fromStdString(mixedPath));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->lbWebLink != nullptr);
    }

    // Each character as the key event a keyboard layout, a dead key or Compose gives.
    void TypeKeys(const QString& text) {
        for (const char32_t c : text.toUcs4()) {
            const QString typed = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(form->edAnagram, &press);
        }
    }

    void Commit(const QString& text) {
        QInputMethodEvent committed(QString(), {});
        committed.setCommitString(text);
        QApplication::sendEvent(form->edAnagram, &committed);
    }

    void Clear() { form->edAnagram->clear(); }

    // The entries of the system menu's word lists, the checked one marked.
    QStringList WordLists() {
        form->SkinData->ButtonClicked(form.get(), 3, form->mapToGlobal(QPoint(5, 5)));
        QMenu* menu = nullptr;
        [&] { QTRY_VERIFY((menu = form->findChild<QMenu*>(QStringLiteral("SkinSystemMenu")))); }();
        QStringList entries;
        if (auto* lists = menu ? menu->findChild<QMenu*>(QStringLiteral("WordListMenu")) : nullptr)
            for (QAction* action : lists->actions())
                entries.append(action->text() + (action->isChecked() ? " *" : ""));
        return entries;
    }

    void Choose(const QString& entry) {
        auto* menu = form->findChild<QMenu*>(QStringLiteral("SkinSystemMenu"));
        for (QAction* action : menu->findChild<QMenu*>(QStringLiteral("WordListMenu"))->actions())
            if (action->text() == entry)
                action->trigger();
        menu->close();
        delete menu;
    }

private slots:
    void init() {
        errors.clear();
        TApplication::Instance()->SetErrorBox(
            [this](const QString&, const QString& text) { errors.append(text); });
    }

    void cleanup() { form.reset(); }

    // The first pattern, "g?y?h?ry", has no g in this alphabet: nothing found, nothing said.
    void aLexiconOfItsOwnAlphabetStartsQuietly() {
        Open();
        QCOMPARE(form->LexiconFile, QString::fromStdString(mixedPath));
        QCOMPARE(form->lbWordsFound->Lines(), QStringList());
        QCOMPARE(errors, QStringList());
    }

    void typedLetters_data() {
        QTest::addColumn<bool>("byInputMethod");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");

        const QStringList nino{" 2\tni", " 2\tno", " 4\tniño"};
        QTest::newRow("ñ by keys") << false << "niño"
                                   << "niño" << nino;
        QTest::newRow("upper case folds to lower") << false << "NIÑO"
                                                   << "niño" << nino;
        QTest::newRow("ñ by an input method") << true << "niño"
                                              << "niño" << nino;
        QTest::newRow("É is the tile e") << false << "aÉ"
                                         << "aé" << QStringList{" 2\tae"};
        QTest::newRow("ä") << false << "äa"
                           << "äa" << QStringList{" 2\täa"};
        QTest::newRow("Cyrillic by an input method") << true << "ЖД"
                                                     << "жд" << QStringList{" 2\tжд"};
        // Two letters typed one by one make one tile: the lengths count tiles.
        QTest::newRow("a tile of two letters") << false << "chico"
                                               << "chico" << QStringList{" 4\tchico"};
        QTest::newRow("letters of no tile are dropped") << false << "k1.nñ"
                                                        << "nñ" << QStringList();
        QTest::newRow("the blank is the wildcard") << false << "?i o"
                                                   << "?i?o" << QStringList{"chico", "niño"};
    }

    void typedLetters() {
        QFETCH(bool, byInputMethod);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Open();
        Clear();
        if (byInputMethod)
            Commit(typed);
        else
            TypeKeys(typed);
        QCOMPARE(form->edAnagram->text(), text);
        QCOMPARE(form->lbWordsFound->Lines(), lines);
        QCOMPARE(errors, QStringList());
    }

    // The box holds 25 tiles however many letters they take; a letter that joins the last
    // tile into one of two letters still fits.
    void theLimitCountsTiles() {
        Open();
        Clear();
        TypeKeys(QString(24, u'ñ') + QStringLiteral("ch"));
        QCOMPARE(form->Letters().Tiles(form->edAnagram->text()), std::size_t{25});
        QSignalSpy changes(form->edAnagram, &QLineEdit::textChanged);
        TypeKeys(QStringLiteral("a h"));
        Commit(QStringLiteral("n"));
        QCOMPARE(changes.size(), 0);

        QTest::keyClick(form->edAnagram, Qt::Key_Backspace);
        TypeKeys(QStringLiteral("h"));
        QCOMPARE(form->edAnagram->text(), QString(24, u'ñ') + QStringLiteral("ch"));
        // Text that comes in whole is cut at the end of what came in, as the default
        // lexicon's box cuts at 25 characters.
        form->edAnagram->setText(QStringLiteral("ach"));
        form->edAnagram->setCursorPosition(1);
        form->edAnagram->insert(QString(30, u'ñ'));
        QCOMPARE(form->edAnagram->text(), QStringLiteral("a") + QString(23, u'ñ') + "ch");
        QCOMPARE(form->edAnagram->cursorPosition(), 24);
        form->edAnagram->setText(QString(20, u'ж') + QStringLiteral("chchchchchch"));
        QCOMPARE(form->edAnagram->text(), QString(20, u'ж') + QStringLiteral("chchchchch"));
        // A pattern that begins with a letter no word begins with finds nothing, quietly.
        form->edAnagram->setText(QStringLiteral("ñ?"));
        QCOMPARE(form->lbWordsFound->Lines(), QStringList());
        QCOMPARE(errors, QStringList());
    }

    // Back on the default lexicon the window is as it always was: a to z only, 25 characters,
    // and the error of a pattern no word begins like.
    void theDefaultLexiconKeepsItsLetters() {
        Open();
        Clear();
        form->UseLexicon(form->DefaultLexiconFile());
        QVERIFY(form->Letters().IsDefault());
        TypeKeys(QStringLiteral("tÑñAa"));
        QCOMPARE(form->edAnagram->text(), QStringLiteral("ta"));
        QCOMPARE(form->lbWordsFound->Lines(), (QStringList{" 2\tat", " 2\tta"}));
        QCOMPARE(form->edAnagram->maxLength(), 25);
        form->edAnagram->setText(QStringLiteral("z?"));
        QCOMPARE(errors, QStringList{QStringLiteral("Lexicon Array : Index Out Of Bounds.")});
    }

    // The word lists are the default one and those installed for the user, by name and
    // language; a choice is searched at once and kept for the next start.
    void theSystemMenuChoosesTheWordList() {
        Open();
        const std::string installed =
            qEnvironmentVariable("XDG_DATA_HOME").toStdString() + "/glyphory/lexicons/";
        std::filesystem::create_directories(installed);
        std::filesystem::copy_file(mixedPath, installed + "es.lex",
                                   std::filesystem::copy_options::overwrite_existing);
        const TUserSetting setting = LexiconSetting();
        std::filesystem::remove(setting.Path());
        form->UseLexicon(QString::fromStdString(installed + "es.lex"));

        QCOMPARE(WordLists(), (QStringList{"default (en)", "es (es) *"}));
        // t is no letter of this alphabet; of the default one, it is.
        form->edAnagram->setText(QStringLiteral("ta"));
        QCOMPARE(form->lbWordsFound->Lines(), QStringList());
        Choose(QStringLiteral("default (en)"));
        QCOMPARE(form->LexiconFile, form->DefaultLexiconFile());
        QCOMPARE(form->lbWordsFound->Lines(), (QStringList{" 2\tat", " 2\tta"}));
        QCOMPARE(RememberedLexicon(setting), form->DefaultLexiconFile().toStdString());
        QCOMPARE(WordLists(), (QStringList{"default (en) *", "es (es)"}));

        Choose(QStringLiteral("es (es)"));
        QCOMPARE(RememberedLexicon(setting), installed + "es.lex");
        QVERIFY(!form->Letters().IsDefault());
        // A remembered lexicon that has gone is no choice: the default lexicon serves.
        std::filesystem::remove(installed + "es.lex");
        QCOMPARE(RememberedLexicon(setting), std::string());
        QCOMPARE(WordLists(), QStringList{"default (en)"});
        QCOMPARE(errors, QStringList());
    }

    // A lexicon whose alphabet is damaged is refused, and the one searched stays.
    void aDamagedAlphabetChangesNothing() {
        Open();
        // The tile c given the code of a.
        std::string bytes = MixedLexicon({"ni"});
        bytes.replace(bytes.find("tile 99 c"), 9, "tile 97 c");
        const std::string damaged = dir->Write("damaged.lex", bytes);
        QVERIFY_THROWS_EXCEPTION(ELexInfoError, form->UseLexicon(QString::fromStdString(damaged)));
        QCOMPARE(form->LexiconFile, QString::fromStdString(mixedPath));
        Clear();
        TypeKeys(QStringLiteral("ni"));
        QCOMPARE(form->lbWordsFound->Lines(), QStringList{" 2\tni"});
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's folders, and no system's: the word lists and the choice are the test's own.
    const TempDir home;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.Path() + "/data"));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(home.Path() + "/system"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.Path() + "/config"));
    TApplication application(argc, argv);
    WordLettersTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "zqWordLettersTest.moc"
