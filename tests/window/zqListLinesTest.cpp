/*
 * Checks how RackLines and PatternLines turn a list of found words into lines of a TListLines,
 * with a TzqWordLetters mapping each byte code to its letters. Rack lines hold the word's length
 * in tiles, a separator and the word in letters, shortest first, and drop words under a minimum
 * length; pattern lines hold only the letters. Each test fills the list beforehand, so the
 * expected lines also show the old content replaced. With the default letters, a length keeps the
 * order found; a made alphabet orders the words by its own letters.
 */
#include "zqListLines.h"

#include "zqWordLetters.h"

#include <QTest>

namespace {

// Adds the words in the given order, which the tests treat as the order the words were found.
TStringList Words(const std::vector<std::string>& words) {
    TStringList list;
    for (const std::string& word : words)
        list.Add(word);
    return list;
}

// ch is one tile and ñ another: words of one length in tiles differ in their characters.
TzqWordLetters Spanish() {
    // Make reports a failure through fault; the empty alphabet that then stands in makes the
    // Spanish checks fail instead of crashing.
    std::string fault;
    auto alphabet = TzqAlphabet::Make(
        "es", {{'a', "a", 1}, {'d', "ch", 5}, {'n', "n", 1}, {'o', "ñ", 8}, {'p', "o", 1}}, {},
        fault);
    return TzqWordLetters(alphabet ? *alphabet : TzqAlphabet());
}

} // namespace

class TzqListLinesTest : public QObject {
    Q_OBJECT

private slots:
    void rackLines_data() {
        QTest::addColumn<std::vector<std::string>>("words");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("lines");

        using Words = std::vector<std::string>;
        // "tea" stays before "eat" although it sorts after it, and "a" is shorter than 2 and is
        // left out.
        QTest::newRow("shortest first, in the order found within a length")
            << Words{"tea", "at", "eat", "ta", "a"} << 2 << "\t"
            << QStringList{" 2\tat", " 2\tta", " 3\ttea", " 3\teat"};
        // The length is right-aligned in two characters and widens past them: 1 gives " 1", 9
        // gives " 9", 10 gives "10", 100 gives "100".
        QTest::newRow("lengths of one, two and three digits")
            << Words{std::string(100, 'x'), std::string(10, 'y'), "a", std::string(9, 'z')} << 1
            << " "
            << QStringList{" 1 a", " 9 " + QString(9, 'z'), "10 " + QString(10, 'y'),
                           "100 " + QString(100, 'x')};
        QTest::newRow("shorter words left out")
            << Words{"at", "seat", "eat"} << 3 << " " << QStringList{" 3 eat", " 4 seat"};
        QTest::newRow("every word too short") << Words{"at", "eat"} << 4 << "\t" << QStringList{};
        QTest::newRow("no words") << Words{} << 2 << "\t" << QStringList{};
        // Byte 0xE9 shows as U+00E9, é, so each byte becomes the character with the same code.
        QTest::newRow("bytes beyond ASCII as the characters of their codes")
            << Words{"\xe9t\xe9"} << 2 << "\t" << QStringList{QStringLiteral(" 3\t\u00e9t\u00e9")};
    }

    void rackLines() {
        QFETCH(std::vector<std::string>, words);
        QFETCH(int, minLength);
        QFETCH(QString, separator);
        QFETCH(QStringList, lines);
        TListLines made(QStringList{"left from before"});
        // Only the separator's first character is passed, so each row gives a one-character
        // string.
        RackLines(Words(words), minLength, separator.front(), TzqWordLetters(), made);
        QCOMPARE(made.ToStringList(), lines);
    }

    void patternLines_areTheWordsInTheOrderFound() {
        TListLines made(QStringList{"left from before"});
        PatternLines(Words({"tae", "eat", "\xe9t\xe9"}), TzqWordLetters(), made);
        QCOMPARE(made.ToStringList(), (QStringList{"tae", "eat", QStringLiteral("\u00e9t\u00e9")}));
        // An empty word list empties the lines, and does not keep the last ones.
        PatternLines(Words({}), TzqWordLetters(), made);
        QCOMPARE(made.Count(), 0);
    }

    // A word's length counts its tiles; its line holds its letters, whatever their number.
    void linesOfAnotherAlphabet_areTheWordsInTheirOwnLetters() {
        const TzqWordLetters spanish = Spanish();
        TListLines made(QStringList{"left from before"});
        // "aop" is three tiles spelling "año"; "dadp" is four tiles but six characters, "chacho";
        // "a" has one tile and is dropped.
        RackLines(Words({"aop", "dp", "np", "dadp", "a"}), 2, u'\t', spanish, made);
        QCOMPARE(made.ToStringList(), (QStringList{" 2\tcho", " 2\tno", " 3\taño", " 4\tchacho"}));
        // The alphabet's order, which the codes follow: ñ before o, as Spanish sorts.
        RackLines(Words({"ap", "op", "pa", "pp"}), 2, u'\t', spanish, made);
        QCOMPARE(made.ToStringList(), (QStringList{" 2\tao", " 2\tño", " 2\toa", " 2\too"}));
        PatternLines(Words({"dadp", "np"}), spanish, made);
        QCOMPARE(made.ToStringList(), (QStringList{"chacho", "no"}));
    }

    // A lexicon made by hand with codes against its alphabet's order finds its words in
    // another order than the list's; words sharing their first tiles differ only further on.
    void wordsFoundOutOfTheAlphabetsOrder_areListedInIt() {
        std::string fault;
        const auto alphabet =
            TzqAlphabet::Make("xx", {{'c', "a", 1}, {'b', "b", 1}, {'a', "c", 1}}, {}, fault);
        QVERIFY(alphabet);
        const TzqWordLetters letters(*alphabet);
        // In letters these are ccb, cba, bac, acb, abc and aa; the three-tile words must come out
        // as abc, acb, bac, cba, ccb.
        const TStringList found = Words({"aab", "abc", "bca", "cab", "cba", "cc"});
        TListLines made;
        RackLines(found, 2, u'\t', letters, made);
        QCOMPARE(made.ToStringList(),
                 (QStringList{" 2\taa", " 3\tabc", " 3\tacb", " 3\tbac", " 3\tcba", " 3\tccb"}));
        // PatternLines sorts by the alphabet's order as well, although it has no minimum length.
        PatternLines(Words({"aab", "abc", "bca", "cab", "cba"}), letters, made);
        QCOMPARE(made.ToStringList(), (QStringList{"abc", "acb", "bac", "cba", "ccb"}));
    }
};

QTEST_APPLESS_MAIN(TzqListLinesTest)
#include "zqListLinesTest.moc"
