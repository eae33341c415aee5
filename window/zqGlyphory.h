// The program's window: an edit box for a rack or a pattern, the list of the words found and
// the minimum-length stepper.
#pragma once

#include "Component.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TListBox;
class TSpeedButton;
class TzqLexicon;
class TzqLexiconAnagram;

// The word list window, 250 x 250 client pixels, fixed.
//
// Every change of the edit box's text runs a search and refills the list: a rack lists its
// words as "%2d<TAB>word", those shorter than MinLength left out; a pattern lists its words
// bare. The step buttons move MinLength between 2 and the longest word of the last rack and
// refill the list from the words already found ("%2d word"), once per click and, while held,
// 400 ms after the press and every 100 ms after that.
//
// The window owns its lexicon and search components. It reads the lexicon "OSPD.lex" from
// appDir, the executable's folder unless a test names another. An error of the first search
// (a missing lexicon makes it raise) goes to the application's error box, and the window is
// usable all the same.
//
// The controls and fields are public, as the parts of the window that the program's other
// units and the tests work with.
class TfrmGlyphory : public QWidget {
    Q_OBJECT

public:
    explicit TfrmGlyphory(const QString& appDir = QString(), QWidget* parent = nullptr);
    ~TfrmGlyphory() override;

    // Controls, in the order of creation.
    TSpeedButton* btnDec = nullptr;
    TSpeedButton* btnInc = nullptr;
    QLabel* lbNoChars = nullptr;
    TListBox* lbWordsFound = nullptr;
    QLineEdit* edAnagram = nullptr;
    QPushButton* btnHelp = nullptr;
    QLabel* pnNoChars = nullptr;
    QFrame* shNoChars = nullptr;

    // The step timer; it is the window's timer 1.
    QTimer* StepTimer = nullptr;

    bool AutoRepeated = false;
    bool StepUp = false;
    std::int32_t MinLength = 0;
    std::int32_t LongestWord = 0;
    TzqLexicon* Lex = nullptr;
    TzqLexiconAnagram* Anagram = nullptr;
    QString AppDir;
    bool AnagramMode = false;

    // The key filter: key is the character about to be inserted; setting it to 0 drops it.
    void edAnagramKeyPress(QObject* sender, int& key);
    void edAnagramChange(QObject* sender);
    // Runs the search for the edit box's text and fills the list.
    void FindWords();
    // Refills the list from the last rack's words with the current MinLength.
    void RefilterWords();
    // One step of MinLength in the direction of StepUp, within its bounds, and a refill.
    void StepMinLength();
    void btnMouseDown(TSpeedButton* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                      QPoint position);
    void btnMouseUp(TSpeedButton* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                    QPoint position);
    // One tick of the step timer.
    void WMTimer();

    // The folder the window looks in for its lexicon, ending with a separator.
    static QString DefaultAppDir();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QString& appDir);
    void FormDestroy();
    void CreateControls();
    void WireSearch(const QString& appDir);
    void ShowMinLength();
    bool FilterKey(QKeyEvent* event);

    // Stands for the window as the owner of its components.
    TComponent components_{nullptr};
};
