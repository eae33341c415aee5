// The program's window: an edit box for a rack or a pattern, the list of the words found and
// the minimum-length stepper.
#pragma once

#include "runtime/Component.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QFrame;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TListBox;
class TSkinData;
class TSpeedButton;
class TZQPanel;
class TzqLexicon;
class TzqLexiconAnagram;
class TzqTileLimit;
class TzqWordLetters;

// The window's private start-up message, posted once to itself at the end of its creation.
inline constexpr QEvent::Type WM_STARTUP = static_cast<QEvent::Type>(0x8000 + 1000);

// How long the start-up waits: each pass processes the pending events and then sleeps
// PassMs. The logo stays for LogoPasses at most; the wait for the skin gives up after
// SkinPasses and the window goes on unskinned.
struct TStartupTiming {
    int PassMs = 100;
    int LogoPasses = 30;
    int SkinPasses = 50;
};

// The word list window, 250 x 250 client pixels, fixed, drawn by the skin "Skin1".
//
// Every change of the edit box's text runs a search and refills the list: a rack lists its
// words as "%2d<TAB>word", those shorter than MinLength left out; a pattern lists its words
// bare. The step buttons move MinLength between 2 and the longest word of the last rack and
// refill the list from the words already found ("%2d word"), once per click and, while held,
// 400 ms after the press and every 100 ms after that.
//
// It comes up skinned and centred, its client area covered by the logo for about three
// seconds (a click ends that); then the promotional picture with the maker's web address
// waits hidden until the skin's title-bar button of kind 5 shows it.
//
// While it lives the window answers the application's help commands (OnHelp) with the help
// file "Glyphory.chm" in the program's folder.
//
// The window owns its lexicon and search components. It reads the lexicon lexiconFile, or
// without one "OSPD.lex" from appDir, the executable's folder unless a test names another.
// The lexicon's alphabet decides which typed characters are letters and how the list writes
// the words; a lexicon without one has the letters a to z. An error of a creation step
// (a missing lexicon makes the first search raise) goes to the application's error box, the
// remaining steps still run, and the window comes up usable all the same.
//
// The controls and fields are public, as the parts of the window that the program's other
// units and the tests work with.
class TfrmGlyphory : public QWidget {
    Q_OBJECT

public:
    explicit TfrmGlyphory(const QString& appDir = QString(), TStartupTiming timing = {},
                          QWidget* parent = nullptr, const QString& lexiconFile = QString());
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
    // The skin engine, and the label with the maker's web address on the promotional
    // picture (made by the start-up message).
    TSkinData* SkinData = nullptr;
    QLabel* lbWebLink = nullptr;

    TZQPanel* pnPicture = nullptr;
    bool AutoRepeated = false;
    bool StepUp = false;
    std::int32_t MinLength = 0;
    std::int32_t LongestWord = 0;
    bool SkinReady = false;
    TzqLexicon* Lex = nullptr;
    TzqLexiconAnagram* Anagram = nullptr;
    QString AppDir;
    bool AnagramMode = false;
    // The file of the lexicon searched.
    QString LexiconFile;

    // The letters of the lexicon searched.
    const TzqWordLetters& Letters() const { return *letters_; }
    // Searches the lexicon file from now on, in its alphabet, and searches the edit box's
    // text in it. A lexicon whose alphabet cannot be read raises and changes nothing.
    void UseLexicon(const QString& file);
    // OSPD.lex in AppDir.
    QString DefaultLexiconFile() const { return LexiconFileIn(AppDir); }
    // OSPD.lex in appDir, a folder ending with a separator.
    static QString LexiconFileIn(const QString& appDir);
    // The user's choice of a word list: searched at once, and remembered for the next start
    // (LexiconSetting) once it has loaded.
    void ChooseLexicon(const QString& file);
    // Adds to the system menu the submenu "Word list": the default and the installed
    // lexicons, the one searched checked; choosing one chooses it.
    void AddWordListMenu(QMenu& menu);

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

    // The start-up message: centre, focus on Help, the logo wait, the promotional picture
    // loaded hidden with its web-address label.
    void WMStartup();
    // A title-bar button that the skin engine leaves to the window: kind 5 shows or hides
    // the promotional picture.
    void WMSkinButton(int kind);
    void SkinDataAfterSkinForm(TSkinData* sender, QWidget* form, const QString& name);
    // Opens the maker's web address with the program the desktop opens web pages with.
    void WebLinkClick(QObject* sender);
    // The application's help event: the command goes to the help engine with the
    // application's help file, and nothing else handles it.
    bool AppHelp(std::uint16_t command, std::intptr_t helpData, bool& callHelp);
    // Opens the help at its contents; no control keeps the focus afterwards.
    void btnHelpClick(QObject* sender);

    // The folder the window looks in for its lexicon, ending with a separator.
    static QString DefaultAppDir();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const QString& appDir, const QString& lexiconFile);
    void ShowSkinned();
    void CentreOnScreen();
    static bool WindowSystemPlacesWindows();
    void LoadSkin();
    void MakeWebLink();
    bool Terminating() const;
    void FormDestroy();
    void CreateControls();
    void WireSearch(const QString& appDir, const QString& lexiconFile);
    void LoadLexicon(const QString& file);
    void Solve();
    bool FitsTiles(const QString& typed) const;
    void TypeText(const QString& text);
    void ShowMinLength();
    bool EditBoxEvent(QEvent* event);
    bool FilterKey(QKeyEvent* event);
    void FilterCommit(QInputMethodEvent* event);

    // Stands for the window as the owner of its components.
    TComponent components_{nullptr};
    TStartupTiming timing_;
    std::unique_ptr<TzqWordLetters> letters_;
    // Cuts text put into the edit box whole to the lexicon's tiles; none for the default
    // lexicon, whose tiles are the box's characters. Goes before the letters it reads.
    std::unique_ptr<TzqTileLimit> tileLimit_;
    bool closed_ = false;
    bool webLinkPressed_ = false;
};
