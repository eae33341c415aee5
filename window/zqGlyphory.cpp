#include "zqGlyphory.h"

#include "runtime/AppPath.h"
#include "widgets/Application.h"
#include "widgets/ListBox.h"
#include "widgets/ScreenCursor.h"
#include "widgets/SpeedButton.h"
#include "widgets/WindowDesktopFile.h"
#include "system/ProcessLauncher.h"
#include "widgets/Resources.h"
#include "skin/SkinData.h"
#include "system/VersionInfo.h"
#include "system/XdgBrowser.h"
#include "zqAccessibility.h"
#include "zqHTMLHelp.h"
#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "zqLexicon.h"
#include "zqLexiconInfo.h"
#include "zqLexiconAnagram.h"
#include "zqPicturePanel.h"
#include "zqPictures.h"
#include "zqEditKeys.h"
#include "zqLexiconChoice.h"
#include "zqListLines.h"
#include "zqStepGlyphs.h"
#include "zqTileLimit.h"
#include "zqWordLetters.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int ClientSize = 250;
constexpr int MaxTextLength = 25;
constexpr int FirstStepDelay = 400; // ms from the press to the first auto-repeat step
constexpr int RepeatDelay = 100;    // ms between auto-repeat steps
constexpr int Backspace = 8;
constexpr int Blank = 32;
constexpr int Delete = 127;
const char* const InitialText = "g?y?h?ry";
const char* const LexiconName = "OSPD.lex";
constexpr int WebAddressId = 65307;
constexpr int PictureButtonKind = 5;

// Runs one step of the window's creation: an error is shown, and the steps after it still
// run, so that the window comes up usable whatever one step met.
template <class Step> void CreationStep(Step&& step) {
    CallEventHandler(std::forward<Step>(step));
}

QFont ArialFont(int pixelSize, bool bold = false) {
    // Arial, or its metric twin where fontconfig has no Arial (Liberation Sans on Linux).
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetColours(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
    }
    widget->setPalette(palette);
}

} // namespace

TfrmGlyphory::TfrmGlyphory(const QString& appDir, TStartupTiming timing, QWidget* parent,
                           const QString& lexiconFile)
    : QWidget(parent), timing_(timing), letters_(std::make_unique<TzqWordLetters>()) {
    CreateControls();
    FormCreate(appDir.isEmpty() ? DefaultAppDir() : appDir, lexiconFile);
}

TfrmGlyphory::~TfrmGlyphory() {
    FormDestroy();
}

QString TfrmGlyphory::DefaultAppDir() {
    return QString::fromStdString(ExecutableDir());
}

void TfrmGlyphory::CreateControls() {
    DescribeWindow(*this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Glyphory"));
    setFont(ArialFont(11));
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    btnDec = new TSpeedButton(this);
    btnDec->setGeometry(96, 220, 21, 21);
    btnDec->SetGlyph(StepGlyph(false));
    btnInc = new TSpeedButton(this);
    btnInc->setGeometry(139, 220, 21, 21);
    btnInc->SetGlyph(StepGlyph(true));
    for (TSpeedButton* button : {btnDec, btnInc}) {
        button->OnMouseDown = [this](TSpeedButton* sender, Qt::MouseButton mouse,
                                     Qt::KeyboardModifiers shift,
                                     QPoint at) { btnMouseDown(sender, mouse, shift, at); };
        button->OnMouseUp = [this](TSpeedButton* sender, Qt::MouseButton mouse,
                                   Qt::KeyboardModifiers shift,
                                   QPoint at) { btnMouseUp(sender, mouse, shift, at); };
    }

    lbNoChars = new QLabel(QStringLiteral("No. Characters"), this);
    lbNoChars->setGeometry(6, 222, 87, 16);
    lbNoChars->setFont(ArialFont(13));
    QPalette black = lbNoChars->palette();
    black.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    lbNoChars->setPalette(black);

    lbWordsFound = new TListBox(this);
    lbWordsFound->setFont(ArialFont(16));
    SetColours(lbWordsFound, Qt::white, Qt::black);
    lbWordsFound->SetIntegralGeometry(6, 6, 238, 166);

    edAnagram = new QLineEdit(QString::fromLatin1(InitialText), this);
    DescribeEditBox(edAnagram);
    edAnagram->setGeometry(6, 182, 238, 26);
    edAnagram->setFont(ArialFont(16));
    SetColours(edAnagram, Qt::white, Qt::black);
    edAnagram->setMaxLength(MaxTextLength);
    edAnagram->installEventFilter(this);

    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setGeometry(168, 218, 75, 25);
    btnHelp->setFont(ArialFont(13, true));
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { CallEventHandler([this] { btnHelpClick(btnHelp); }); });

    pnNoChars = new QLabel(this);
    pnNoChars->setGeometry(115, 221, 26, 19);
    pnNoChars->setAlignment(Qt::AlignCenter);
    pnNoChars->setFont(ArialFont(13));
    pnNoChars->setAutoFillBackground(true);
    pnNoChars->setFocusPolicy(Qt::NoFocus);
    // The number reads the same whether the panel is enabled or not.
    QPalette number = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        number.setColor(group, QPalette::Window, Qt::white);
        number.setColor(group, QPalette::WindowText,
                        palette().color(QPalette::Active, QPalette::WindowText));
    }
    pnNoChars->setPalette(number);
    shNoChars = new QFrame(pnNoChars);
    DescribeNumberBox(shNoChars);
    shNoChars->setGeometry(0, 0, pnNoChars->width(), pnNoChars->height());
    shNoChars->setFrameStyle(QFrame::Box | QFrame::Plain);
    shNoChars->setLineWidth(1);
    shNoChars->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette frame = shNoChars->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        frame.setColor(group, QPalette::WindowText, Qt::black);
    shNoChars->setPalette(frame);

    // Nothing to step before a rack has been searched, nor after a first search that failed.
    for (QWidget* stepper : {static_cast<QWidget*>(btnDec), static_cast<QWidget*>(btnInc),
                             static_cast<QWidget*>(lbNoChars), static_cast<QWidget*>(pnNoChars)})
        stepper->setEnabled(false);
    btnHelp->installEventFilter(this);

    setTabOrder(lbWordsFound, edAnagram);
    setTabOrder(edAnagram, btnHelp);
    DescribeControls(*this);

    StepTimer = new QTimer(this);
    connect(StepTimer, &QTimer::timeout, this, [this] { CallEventHandler([this] { WMTimer(); }); });
}

void TfrmGlyphory::FormCreate(const QString& appDir, const QString& lexiconFile) {
    CreationStep([this] {
        const std::string version = FileVersionString(ExecutablePath());
        setWindowTitle(windowTitle() + QStringLiteral(" - v") + QString::fromStdString(version));
    });
    CreationStep([this] {
        TApplication* application = TApplication::Instance();
        application->OnHelp = [this](std::uint16_t command, std::intptr_t helpData,
                                     bool& callHelp) {
            return AppHelp(command, helpData, callHelp);
        };
        application->HelpFile = QStringLiteral("Glyphory.chm");
    });
    setFixedSize(ClientSize, ClientSize);
    pnPicture = new TZQPanel(this);
    CreationStep([this] { LoadJPEGResource(pnPicture->Bitmap, QStringLiteral("Logo")); });
    pnPicture->update();

    // The list's initial state; Qt paints every widget double-buffered.
    MinLength = 2;
    ShowMinLength();

    SkinReady = false;
    CreationStep([this] { LoadSkin(); });
    CreationStep([this, &appDir, &lexiconFile] { WireSearch(appDir, lexiconFile); });
    // The change handler follows the text from here on, not for its initial text.
    connect(edAnagram, &QLineEdit::textChanged, this,
            [this] { CallEventHandler([this] { edAnagramChange(edAnagram); }); });
    ShowSkinned();
}

void TfrmGlyphory::LoadSkin() {
    SkinData = new TSkinData(this);
    SkinData->OnAfterSkinForm = [this](TSkinData* sender, QWidget* form, const QString& name) {
        SkinDataAfterSkinForm(sender, form, name);
    };
    SkinData->OnSystemMenu = [this](QWidget* window, QMenu& menu) {
        if (window == this)
            AddWordListMenu(menu);
    };
    SkinData->LoadFromResource(QStringLiteral("Skin1"));
    // The main window only: message boxes and the help window keep the platform's frame.
    SkinData->AddForm(this);
    SkinData->SetActive(true);
}

// Shown once, skinned already: the engine gave the window its frame while it was hidden, so
// no frame of the window system's shows first. Where the window system lets a program place
// its window (X11) it comes up centred; where it does not (Wayland), where the compositor puts
// it. The wait for the engine's report is bounded: an engine that never reports leaves the
// start-up going all the same.
void TfrmGlyphory::ShowSkinned() {
    CentreOnScreen();
    SetWindowDesktopFile(*this, QGuiApplication::desktopFileName());
    show();
    activateWindow();
    const bool skinning = SkinData != nullptr && SkinData->IsSkinned(this);
    for (int pass = 0; skinning && !SkinReady && pass < timing_.SkinPasses; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!SkinReady)
            QThread::msleep(static_cast<unsigned long>(timing_.PassMs));
    }
    QCoreApplication::postEvent(this, new QEvent(WM_STARTUP));
}

bool TfrmGlyphory::WindowSystemPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The outer size, skinned frame included, centred on the primary screen.
void TfrmGlyphory::CentreOnScreen() {
    if (WindowSystemPlacesWindows())
        return;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize outer = frameGeometry().size();
    move((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

void TfrmGlyphory::SkinDataAfterSkinForm(TSkinData*, QWidget*, const QString&) {
    SkinReady = true;
}

bool TfrmGlyphory::event(QEvent* event) {
    if (event->type() == WM_STARTUP) {
        CallEventHandler([this] { WMStartup(); });
        return true;
    }
    if (event->type() == WM_SKINBUTTON) {
        const int kind = static_cast<TSkinButtonEvent*>(event)->Kind;
        CallEventHandler([this, kind] { WMSkinButton(kind); });
        return true;
    }
    return QWidget::event(event);
}

void TfrmGlyphory::closeEvent(QCloseEvent* event) {
    closed_ = true;
    QWidget::closeEvent(event);
}

bool TfrmGlyphory::Terminating() const {
    return closed_ || QCoreApplication::closingDown();
}

void TfrmGlyphory::WMStartup() {
    CentreOnScreen();
    btnHelp->setFocus();
    repaint();

    for (int pass = 0; pass < timing_.LogoPasses; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(static_cast<unsigned long>(timing_.PassMs));
        if (Terminating())
            return; // closed during the logo: nothing more to prepare
        if (!pnPicture->isVisible())
            break;
    }
    pnPicture->hide();
    LoadJPEGResource(pnPicture->Bitmap, QStringLiteral("Promo"));
    pnPicture->update();
    MakeWebLink();
}

void TfrmGlyphory::MakeWebLink() {
    lbWebLink = new QLabel(pnPicture);
    DescribeWebLink(*this);
    lbWebLink->setFont(font());
    lbWebLink->setCursor(Qt::PointingHandCursor);
    lbWebLink->setText(LoadResourceString(WebAddressId));
    lbWebLink->adjustSize();
    lbWebLink->move(pnPicture->width() - lbWebLink->width() - 5,
                    pnPicture->height() - lbWebLink->height() - 8);
    QPalette palette = lbWebLink->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 209, 87));
    lbWebLink->setPalette(palette);
    lbWebLink->setAutoFillBackground(false); // only the text over the picture
    lbWebLink->installEventFilter(this);
    lbWebLink->show();
}

void TfrmGlyphory::WMSkinButton(int kind) {
    if (kind == PictureButtonKind)
        pnPicture->setVisible(!pnPicture->isVisible());
}

void TfrmGlyphory::WebLinkClick(QObject*) {
    const QString address = LoadResourceString(WebAddressId);
    const DesktopLaunch program = BrowserForExtension(".htm");
    // Nothing found or nothing started: nothing to show either.
    StartProgram(ExpandExec(program, address.toStdString()));
}

bool TfrmGlyphory::AppHelp(std::uint16_t command, std::intptr_t helpData, bool& callHelp) {
    CallHtmlHelp(TApplication::Instance()->HelpFile, command,
                 static_cast<std::uintptr_t>(helpData));
    callHelp = false;
    return true;
}

void TfrmGlyphory::btnHelpClick(QObject*) {
    TApplication::Instance()->HelpCommand(0, 0);
    if (QWidget* active = focusWidget())
        active->clearFocus();
}

void TfrmGlyphory::WireSearch(const QString& appDir, const QString& lexiconFile) {
    Lex = new TzqLexicon(&components_);
    Anagram = new TzqLexiconAnagram(&components_);
    Anagram->SetLexicon(Lex);
    AppDir = appDir;
    LoadLexicon(lexiconFile.isEmpty() ? DefaultLexiconFile() : lexiconFile);
    Anagram->SetWildcard('?');
    FindWords();
}

QString TfrmGlyphory::LexiconFileIn(const QString& appDir) {
    return appDir + QString::fromLatin1(LexiconName);
}

void TfrmGlyphory::UseLexicon(const QString& file) {
    LoadLexicon(file);
    FindWords();
}

void TfrmGlyphory::ChooseLexicon(const QString& file) {
    LoadLexicon(file);
    // Nowhere to keep it is no reason to refuse the choice: it holds for this run.
    LexiconSetting().Write(file.toStdString());
    FindWords();
}

void TfrmGlyphory::AddWordListMenu(QMenu& menu) {
    menu.addSeparator();
    QMenu* lists = menu.addMenu(QStringLiteral("&Word list"));
    lists->setObjectName(QStringLiteral("WordListMenu"));
    // A menu is a window of its own, which takes no palette from its parent.
    lists->setPalette(menu.palette());
    auto* group = new QActionGroup(lists);
    const QFileInfo searched(LexiconFile);
    for (const TzqLexiconEntry& entry :
         LexiconEntries(InstalledLexicons::OfProcess(), DefaultLexiconFile().toStdString())) {
        const QString path = QString::fromStdString(entry.path);
        QAction* item = lists->addAction(QString::fromStdString(EntryText(entry)));
        item->setCheckable(true);
        item->setChecked(QFileInfo(path) == searched);
        group->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, path] { CallEventHandler([this, &path] { ChooseLexicon(path); }); });
    }
}

// The alphabet is read first, so that a lexicon whose alphabet is damaged leaves the one
// searched before in place. A file that is not there has none: loading it loads nothing, and
// the search says so as it does for the default lexicon.
void TfrmGlyphory::LoadLexicon(const QString& file) {
    const std::string path = file.toStdString();
    std::optional<TzqLexiconInfo> info;
    if (IsRegularFile(path))
        info = ReadLexiconInfo(path);
    auto letters =
        std::make_unique<TzqWordLetters>(info ? std::move(info->alphabet) : TzqAlphabet());
    Lex->SetCharSet(letters->Alphabet().LetterSet());
    edAnagram->setValidator(nullptr);
    tileLimit_.reset();
    letters_ = std::move(letters);
    LexiconFile = file;
    // The default lexicon's words sort as text; another's lines come in its alphabet's order.
    lbWordsFound->SetSorted(letters_->IsDefault());
    // A tile may be typed as several characters: the key filter counts the tiles of what is
    // typed, the tile limit those of what comes in whole.
    if (letters_->IsDefault()) {
        edAnagram->setMaxLength(MaxTextLength);
    } else {
        edAnagram->setMaxLength(ShortString::MaxLength);
        tileLimit_ = std::make_unique<TzqTileLimit>(*letters_, nullptr);
        edAnagram->setValidator(tileLimit_.get());
    }
    Lex->SetLexFileName(ShortString(path));
}

void TfrmGlyphory::FormDestroy() {
    // The help event calls this window: it must not outlive it.
    if (TApplication* application = TApplication::Instance())
        application->OnHelp = nullptr;
    // The lexicon goes first; the search component drops its link when told.
    delete Lex;
    Lex = nullptr;
    delete Anagram;
    Anagram = nullptr;
}

bool TfrmGlyphory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbWebLink && lbWebLink != nullptr) {
        // A click: the left button pressed and released over the label.
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (press || event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            if (press) {
                webLinkPressed_ = true;
            } else if (std::exchange(webLinkPressed_, false) &&
                       lbWebLink->rect().contains(mouse->position().toPoint())) {
                CallEventHandler([this] { WebLinkClick(lbWebLink); });
            }
            return true;
        }
    }
    if (watched == edAnagram)
        return EditBoxEvent(event);
    if (watched == btnHelp && event->type() == QEvent::KeyPress) {
        // A focused push button clicks on Enter as it does on Space.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                btnHelp->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// What the edit box receives before it acts: typed keys and the text an input method
// commits go through the key filter; its context menu comes without the hints for shortcuts
// that the filter drops.
bool TfrmGlyphory::EditBoxEvent(QEvent* event) {
    bool dropped = true; // an event whose handling failed is not acted on
    switch (event->type()) {
    case QEvent::KeyPress:
        CallEventHandler([&] { dropped = FilterKey(static_cast<QKeyEvent*>(event)); });
        return dropped;
    case QEvent::InputMethod:
        if (static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
            return false; // composing only: nothing typed yet
        CallEventHandler([&] { FilterCommit(static_cast<QInputMethodEvent*>(event)); });
        return true;
    case QEvent::ContextMenu: {
        QMenu* menu = edAnagram->createStandardContextMenu();
        RemoveShortcutHints(*menu);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}

bool TfrmGlyphory::FilterKey(QKeyEvent* event) {
    if (TypesWithAlt(event))
        return true; // no character, so the key filter never sees it
    const std::optional<int> typed = TypedCharacter(event);
    if (!typed)
        return false;
    if (!letters_->IsDefault() && *typed >= Blank && *typed != Delete) {
        // Letters of other alphabets go in as the filter makes them, in lower case; a
        // composed key may type more than one character.
        TypeText(event->text());
        return true;
    }
    int key = *typed;
    edAnagramKeyPress(edAnagram, key);
    return key == 0; // a dropped character never reaches the edit box
}

// Each committed character goes through the key filter as if typed, in order: those let
// through are inserted, a blank sends the wildcard itself, the rest are dropped. The text
// still being composed is the input method's and passes unchanged.
void TfrmGlyphory::FilterCommit(QInputMethodEvent* event) {
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QCoreApplication::sendEvent(edAnagram, &composing);
    TypeText(event->commitString());
}

void TfrmGlyphory::TypeText(const QString& text) {
    for (const char32_t character : text.toUcs4()) {
        int key = static_cast<int>(character);
        edAnagramKeyPress(edAnagram, key);
        if (key != 0) {
            const char32_t inserted = static_cast<char32_t>(key);
            edAnagram->insert(QString::fromUcs4(&inserted, 1));
        }
    }
}

// Whether the edit box, typed into at its caret, still holds no more tiles than it may. The
// default alphabet's tiles are its characters, which the edit box's own limit counts.
bool TfrmGlyphory::FitsTiles(const QString& typed) const {
    if (letters_->IsDefault())
        return true;
    QString text = edAnagram->text();
    qsizetype at = edAnagram->cursorPosition();
    if (edAnagram->hasSelectedText()) {
        at = edAnagram->selectionStart();
        text.remove(at, edAnagram->selectedText().size());
    }
    text.insert(at, typed);
    return letters_->Tiles(text) <= TzqWordLetters::MaxTiles;
}

void TfrmGlyphory::edAnagramKeyPress(QObject*, int& key) {
    if (letters_->IsDefault()) {
        const bool letter = key > 0 && key <= 0xFF && Lex != nullptr &&
                            Lex->CharSet().test(static_cast<std::size_t>(key));
        if (letter || key == Backspace)
            return;
    } else if (key == Backspace) {
        return;
    } else if (key > 0) {
        if (const std::optional<char32_t> letter = letters_->Letter(static_cast<char32_t>(key))) {
            const char32_t lower = *letter;
            key = FitsTiles(QString::fromUcs4(&lower, 1)) ? static_cast<int>(lower) : 0;
            return;
        }
    }
    if (key == Blank) {
        key = 0;
        // The wildcard goes in as a newly typed character: through this filter again, and
        // inserted at the caret within the length limit, searching before this returns.
        const QChar wildcard = QLatin1Char(Anagram->Wildcard());
        QKeyEvent typed(QEvent::KeyPress, wildcard.toUpper().unicode(), Qt::NoModifier,
                        QString(wildcard));
        QCoreApplication::sendEvent(edAnagram, &typed);
        return;
    }
    if (key == static_cast<unsigned char>(Anagram->Wildcard()) &&
        FitsTiles(QString(QLatin1Char(Anagram->Wildcard()))))
        return;
    key = 0;
}

void TfrmGlyphory::edAnagramChange(QObject*) {
    FindWords();
}

void TfrmGlyphory::FindWords() {
    THourglass hourglass;
    LongestWord = 0;
    Solve();

    const TStringList& words = Anagram->Words();
    AnagramMode = false;
    TListLines lines = lbWordsFound->NewLines();
    try {
        if (!edAnagram->text().contains(QLatin1Char(Anagram->Wildcard()))) {
            AnagramMode = true;
            for (std::string_view word : words)
                LongestWord = std::max(LongestWord, static_cast<std::int32_t>(word.size()));
            RackLines(words, MinLength, u'\t', *letters_, lines);
        } else {
            PatternLines(words, *letters_, lines);
        }
    } catch (...) {
        // The list keeps what was made of it; a list that cannot take a line is no reason to
        // stop the search's bookkeeping.
    }
    lbWordsFound->SetLines(std::move(lines));

    if (MinLength > LongestWord) {
        MinLength = LongestWord;
        RefilterWords();
    }
    if (MinLength < 2)
        MinLength = 2;
    btnInc->setEnabled(MinLength < LongestWord);
    ShowMinLength();
    lbNoChars->setEnabled(AnagramMode && LongestWord > 2);
    btnDec->setEnabled(AnagramMode && MinLength > 2);
    pnNoChars->setEnabled(AnagramMode && LongestWord > 2);
}

// A pattern that begins with a letter no word begins with makes the search raise. In the
// default lexicon that error is shown, as it always was; in a lexicon of another alphabet,
// which the window's first pattern may not even be written in, it lists no words.
void TfrmGlyphory::Solve() {
    const ShortString codes = letters_->Codes(edAnagram->text());
    if (letters_->IsDefault()) {
        Anagram->Solve(codes);
        return;
    }
    try {
        Anagram->Solve(codes);
    } catch (const ELexArrayIndexBounds&) {
        Anagram->Solve(ShortString());
    } catch (const ERangeError&) {
        Anagram->Solve(ShortString());
    }
}

void TfrmGlyphory::RefilterWords() {
    if (!AnagramMode)
        return;
    THourglass hourglass;
    TListLines lines = lbWordsFound->NewLines();
    try {
        RackLines(Anagram->Words(), MinLength, u' ', *letters_, lines);
    } catch (...) {
        // As in FindWords: the lines made so far stand.
    }
    lbWordsFound->SetLines(std::move(lines));
}

void TfrmGlyphory::StepMinLength() {
    if (StepUp) {
        if (MinLength < LongestWord)
            ++MinLength;
    } else if (MinLength > 2) {
        --MinLength;
    }
    btnInc->setEnabled(MinLength < LongestWord);
    btnDec->setEnabled(MinLength > 2);
    ShowMinLength();
    RefilterWords();
}

void TfrmGlyphory::btnMouseDown(TSpeedButton* sender, Qt::MouseButton, Qt::KeyboardModifiers,
                                QPoint) {
    AutoRepeated = false;
    StepUp = sender == btnInc;
    StepTimer->start(FirstStepDelay);
}

void TfrmGlyphory::btnMouseUp(TSpeedButton*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    StepTimer->stop();
    if (!AutoRepeated)
        StepMinLength();
}

void TfrmGlyphory::WMTimer() {
    AutoRepeated = true;
    StepTimer->start(RepeatDelay);
    StepMinLength();
}

void TfrmGlyphory::ShowMinLength() {
    pnNoChars->setText(QString::number(MinLength));
}
