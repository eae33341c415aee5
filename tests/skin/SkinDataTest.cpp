// The skin engine: its packed file on the program's own Skin1 and on damaged files, when it
// skins a window and what skinning does to the window, its title bar and its controls.
//
// Mouse events go through the window, as the window system delivers them, so that a click on
// the title bar reaches the button under the pointer and a release the widget that took the
// press.
#define QTEST_QPA_MOUSE_HANDLING

#include "skin/SkinData.h"

#include "widgets/Application.h"

#include "widgets/Resources.h"
#include "widgets/SpeedButton.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

QByteArray Skin1Text() {
    QFile file(QStringLiteral(GLYPHORY_SKIN1_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", GLYPHORY_SKIN1_SOURCE);
    return file.readAll();
}

QByteArray BigEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

// A skin file laid out by hand, each header field as given.
QByteArray Packed(const QByteArray& magic, quint32 version, quint32 reserved, quint32 length,
                  const QByteArray& payload) {
    return magic + BigEndian(version, 2) + BigEndian(reserved, 2) + BigEndian(length, 4) + payload;
}

QByteArray PackedPayload(const QByteArray& payload) {
    return Packed("GLSK", 1, 0, static_cast<quint32>(payload.size()), payload);
}

// Skin1's text with one piece replaced; the piece must be there.
QByteArray Skin1With(const QByteArray& from, const QByteArray& to) {
    QByteArray text = Skin1Text();
    if (!text.contains(from))
        qFatal("Skin1.ini has no '%s'", from.constData());
    return text.replace(from, to);
}

// The centre of the Picture button, the one right-anchored 39 px in, in the title bar.
const QPoint PictureButtonCentre(250 - 39 - 8, 3 + 7);
const QSize ClientSize(250, 250);

enum class Outcome { Closes, Minimizes, OpensSystemMenu, PostsSkinButton };

struct AfterSkin {
    TSkinData* sender;
    QWidget* form;
    QString name;
};

// Records the kinds of the TSkinButtonEvents a window receives.
class SkinButtonRecorder : public QObject {
public:
    std::vector<int> Kinds;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == WM_SKINBUTTON)
            Kinds.push_back(static_cast<TSkinButtonEvent*>(event)->Kind);
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Outcome)

class SkinDataTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void packedSkin1IsItsSourcePackedAndLoads();
    void textVariantsRead();
    void damagedSkinsRaiseAndKeepTheSkinBefore_data();
    void damagedSkinsRaiseAndKeepTheSkinBefore();
    void activatingWithoutASkinRaises();

    void skinsNamedWindowsBeforeTheyAreShown_data();
    void skinsNamedWindowsBeforeTheyAreShown();
    void aWindowShownBeforeSkinningIsSkinnedOnceHidden();
    void otherWindowsAndMessageBoxesKeepThePlatformsFrame();
    void clientAreaKeepsItsSizeAndChildrenTheirPlaces();
    void loadingAnotherSkinReskins();
    void titleBarButtonsActByKind_data();
    void titleBarButtonsActByKind();
    void releaseOffTheButtonDoesNothing();
    void draggingTheTitleBarMovesTheWindow();
    void titleColoursFollowTheFocus();
    void controlsTakeTheSkinsColoursButPanelsAndTaggedOnesDoNot();
    void controlsOutsideTheSetKeepTheirLook();

private:
    // Shows the window, activates it and waits until the engine has skinned it.
    void ShowSkinned();
    QWidget* TitleBar() const { return window_->findChild<QWidget*>("SkinTitleBar"); }

    std::unique_ptr<TSkinData> skin_;
    std::unique_ptr<QWidget> window_;
    QLineEdit* edit_ = nullptr;
    QLineEdit* tagged_ = nullptr;
    QPushButton* button_ = nullptr;
    TSpeedButton* speedButton_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QLabel* label_ = nullptr;
    QFrame* panel_ = nullptr;
    std::vector<AfterSkin> calls_;
};

void SkinDataTest::init() {
    skin_ = std::make_unique<TSkinData>();
    skin_->LoadFromResource(QStringLiteral("Skin1"));
    skin_->OnAfterSkinForm = [this](TSkinData* sender, QWidget* form, const QString& name) {
        calls_.push_back({sender, form, name});
    };

    // A fixed 250 x 250 window laid out by hand, as Glyphory's is.
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(QStringLiteral("Glyphory"));
    window_->setFixedSize(ClientSize);
    edit_ = new QLineEdit(window_.get());
    edit_->setGeometry(6, 182, 238, 26);
    tagged_ = new QLineEdit(window_.get());
    tagged_->setGeometry(6, 150, 100, 26);
    QPalette red = tagged_->palette();
    red.setColor(QPalette::Base, Qt::red);
    tagged_->setPalette(red);
    tagged_->setProperty("tag", TSkinData::DisableTag);
    button_ = new QPushButton(QStringLiteral("Help"), window_.get());
    button_->setGeometry(168, 218, 75, 25);
    speedButton_ = new TSpeedButton(window_.get());
    speedButton_->setGeometry(96, 220, 21, 21);
    scrollBar_ = new QScrollBar(Qt::Vertical, window_.get());
    scrollBar_->setGeometry(230, 6, 14, 140);
    label_ = new QLabel(QStringLiteral("No. Characters"), window_.get());
    label_->setGeometry(6, 222, 87, 16);
    QPalette green = label_->palette();
    green.setColor(QPalette::WindowText, Qt::darkGreen);
    label_->setPalette(green);
    panel_ = new QFrame(window_.get());
    panel_->setFrameShape(QFrame::Panel);
    panel_->setGeometry(115, 221, 26, 19);
}

void SkinDataTest::cleanup() {
    // The engine first, while the window is there to be given back.
    skin_.reset();
    window_.reset();
    calls_.clear();
}

void SkinDataTest::ShowSkinned() {
    skin_->AddForm(window_.get());
    skin_->SetActive(true);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTRY_COMPARE(calls_.size(), 1u);
}

void SkinDataTest::packedSkin1IsItsSourcePackedAndLoads() {
    const TResourceStream stream(QStringLiteral("Skin1"), QStringLiteral("Skin"));
    QCOMPARE(stream.Bytes(), PackSkin(Skin1Text()));

    const TSkin& skin = skin_->Skin();
    QCOMPARE(skin.Name, QStringLiteral("Skin1"));
    QCOMPARE(skin_->SkinName(), QStringLiteral("Skin1"));
    QCOMPARE(skin.TitleHeight, 20);
    QCOMPARE(skin.FrameWidth, 3);
    QCOMPARE(skin.TitleActive, QColor(0x3b, 0x6e, 0xa5));
    QCOMPARE(skin.ScrollBar, QColor(0xc9, 0xd7, 0xe5));
    QCOMPARE(skin.TitleFontPixelSize, 12);
    QVERIFY(skin.TitleFontBold);
    QCOMPARE(skin.Buttons.size(), 4u);
    const int kinds[] = {0, 2, 5, 3};
    const char* glyphs[] = {"close", "minimize", "picture", "sysmenu"};
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(skin.Buttons[i].Kind, kinds[i]);
        QCOMPARE(skin.Buttons[i].Glyph, QString::fromLatin1(glyphs[i]));
        QCOMPARE(skin.Buttons[i].AnchorRight, kinds[i] != 3);
    }
    QCOMPARE(skin.Buttons[2].X, 39);
}

void SkinDataTest::textVariantsRead() {
    // Case-blind names, comments, unknown keys and sections, Bold left out, and a button drawn
    // from an embedded picture with no glyph.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    QByteArray text = Skin1Text();
    text.replace("[Skin]", "[skin]\n# a comment\nAuthor = nobody");
    text.replace("TitleHeight", "titleheight");
    text.replace("Bold = true\n", "");
    text.replace("Glyph = picture", "Image = " + png.data().toBase64());
    text.append("\n[Later]\nAnything = at all\n");

    skin_->LoadFromData(PackSkin(text));
    const TSkin& skin = skin_->Skin();
    QCOMPARE(skin.TitleHeight, 20);
    QVERIFY(!skin.TitleFontBold);
    QCOMPARE(skin.Buttons[2].Image.size(), QSize(8, 8));
    QVERIFY(skin.Buttons[2].Glyph.isEmpty());

    // The same reading from a device.
    QBuffer device;
    device.setData(PackSkin(Skin1Text()));
    device.open(QIODevice::ReadOnly);
    skin_->LoadFromStream(device);
    QVERIFY(skin_->Skin().TitleFontBold);
}

void SkinDataTest::damagedSkinsRaiseAndKeepTheSkinBefore_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    const QByteArray good = PackSkin(Skin1Text());
    const QByteArray payload = good.mid(12);
    const auto size = static_cast<quint32>(payload.size());
    const QByteArray stream = payload.mid(4); // the zlib stream after the text's length
    const quint32 textLength = static_cast<quint32>(Skin1Text().size());

    QTest::newRow("empty") << QByteArray() << "Skin error: the skin is empty";
    QTest::newRow("short header") << good.left(6)
                                  << "Skin error: 6 bytes are too few for the 12-byte header";
    QTest::newRow("bad magic") << Packed("GLSX", 1, 0, size, payload)
                               << "Skin error: not a skin file (it does not begin with \"GLSK\")";
    QTest::newRow("newer version")
        << Packed("GLSK", 2, 0, size, payload)
        << "Skin error: format version 2 is not supported (this program reads version 1)";
    QTest::newRow("version 0")
        << Packed("GLSK", 0, 0, size, payload)
        << "Skin error: format version 0 is not supported (this program reads version 1)";
    QTest::newRow("reserved field set") << Packed("GLSK", 1, 7, size, payload)
                                        << "Skin error: the reserved header field is 7, not 0";
    QTest::newRow("truncated payload")
        << good.chopped(10)
        << QStringLiteral("Skin error: the payload is truncated (%1 of %2 bytes)")
               .arg(size - 10)
               .arg(size);
    QTest::newRow("bytes after the payload") << good + "abc"
                                             << "Skin error: 3 bytes follow the payload";
    QTest::newRow("no room for the text's length")
        << PackedPayload("ab") << "Skin error: the payload is too short to hold the text's length";
    QTest::newRow("huge text length")
        << PackedPayload(BigEndian(0x7FFFFFFF, 4) + stream)
        << "Skin error: the text's length 2147483647 exceeds the limit of 1048576 bytes";
    QTest::newRow("corrupt compression")
        << PackedPayload(BigEndian(textLength, 4) + QByteArray(2, '\0') + stream.mid(2))
        << "Skin error: the payload is not a whole, valid zlib stream";
    QTest::newRow("stream cut short")
        << PackedPayload(BigEndian(textLength, 4) + stream.left(stream.size() / 2))
        << "Skin error: the payload is not a whole, valid zlib stream";
    QTest::newRow("text longer than said")
        << PackedPayload(BigEndian(textLength - 1, 4) + stream)
        << QStringLiteral("Skin error: the payload unpacks to more than the %1 bytes the header "
                          "says")
               .arg(textLength - 1);
    QTest::newRow("text shorter than said")
        << PackedPayload(BigEndian(textLength + 5, 4) + stream)
        << QStringLiteral("Skin error: the payload unpacks to %1 bytes where the header says %2")
               .arg(textLength)
               .arg(textLength + 5);
    QTest::newRow("not UTF-8") << PackSkin(Skin1With("Name = Skin1", "Name = \xFF\xFE"))
                               << "Skin error: the text is not valid UTF-8";
    QTest::newRow("missing title height") << PackSkin(Skin1With("TitleHeight = 20\n", ""))
                                          << "Skin error: [Skin] TitleHeight is missing";
    QTest::newRow("missing section") << PackSkin(Skin1With("[TitleFont]", "[TitleFonts]"))
                                     << "Skin error: [TitleFont] Family is missing";
    QTest::newRow("title height out of range")
        << PackSkin(Skin1With("TitleHeight = 20", "TitleHeight = 200"))
        << "Skin error: [Skin] TitleHeight 200 is out of the range 8..64";
    QTest::newRow("empty name") << PackSkin(Skin1With("Name = Skin1", "Name ="))
                                << "Skin error: [Skin] Name is empty";
    QTest::newRow("button kind not a number")
        << PackSkin(Skin1With("Kind = 0", "Kind = close"))
        << "Skin error: [Button Close] Kind 'close' is not an integer";
    QTest::newRow("negative button kind")
        << PackSkin(Skin1With("Kind = 0", "Kind = -1"))
        << "Skin error: [Button Close] Kind -1 is out of the range 0..65535";
    QTest::newRow("bad anchor") << PackSkin(Skin1With("Anchor = left", "Anchor = top"))
                                << "Skin error: [Button SystemMenu] Anchor 'top' is neither "
                                   "left nor right";
    QTest::newRow("unknown glyph")
        << PackSkin(Skin1With("Glyph = picture", "Glyph = star"))
        << "Skin error: [Button Picture] Glyph 'star' is not one of close, minimize, maximize, "
           "sysmenu, picture";
    QTest::newRow("image not a PNG")
        << PackSkin(Skin1With("Glyph = close", "Image = aGVsbG8="))
        << "Skin error: [Button Close] Image is not a PNG picture in base64";
    QTest::newRow("bad colour") << PackSkin(Skin1With("\nFace = #eef2f6", "\nFace = blue"))
                                << "Skin error: [Colours] Face 'blue' is not a colour of the "
                                   "form #rrggbb";
    QTest::newRow("bad boolean") << PackSkin(Skin1With("Bold = true", "Bold = maybe"))
                                 << "Skin error: [TitleFont] Bold 'maybe' is not true or false";
    QTest::newRow("key given twice")
        << PackSkin(Skin1With("FrameWidth = 3", "FrameWidth = 3\nframewidth = 4"))
        << "Skin error: [Skin] framewidth is given twice (line 9)";
    QTest::newRow("section given twice")
        << PackSkin(Skin1Text() + "\n[skin]\n")
        << QStringLiteral("Skin error: section [skin] is given twice (line %1)")
               .arg(Skin1Text().count('\n') + 2);
    QTest::newRow("key outside a section") << PackSkin("Name = Skin1\n" + Skin1Text())
                                           << "Skin error: line 1 holds a key outside any section";
    QTest::newRow("line of nothing known")
        << PackSkin(Skin1With("[Skin]\n", "[Skin]\nwhat is this\n"))
        << "Skin error: line 6 is neither a section, a key nor a comment: what is this";
    QTest::newRow("key of no name")
        << PackSkin(Skin1With("[Skin]\n", "[Skin]\n =x\n"))
        << "Skin error: line 6 is neither a section, a key nor a comment: =x";
}

void SkinDataTest::damagedSkinsRaiseAndKeepTheSkinBefore() {
    QFETCH(QByteArray, data);
    QFETCH(QString, message);

    // A skin other than Skin1 before, to see that it stays.
    skin_->LoadFromData(PackSkin(Skin1With("Name = Skin1", "Name = Before")));
    try {
        skin_->LoadFromData(data);
        QFAIL("no error raised");
    } catch (const ESkinError& error) {
        QCOMPARE(QString::fromStdString(error.Message()), message);
    }
    QCOMPARE(skin_->SkinName(), QStringLiteral("Before"));
    QCOMPARE(skin_->Skin().TitleHeight, 20);
}

void SkinDataTest::activatingWithoutASkinRaises() {
    TSkinData empty;
    QVERIFY(!empty.Loaded());
    QVERIFY_THROWS_EXCEPTION(ESkinError, empty.SetActive(true));
    QVERIFY(!empty.Active());
}

void SkinDataTest::skinsNamedWindowsBeforeTheyAreShown_data() {
    QTest::addColumn<bool>("namedBeforeActivation");
    QTest::addColumn<bool>("customized");
    QTest::newRow("named, then the engine activated") << true << false;
    QTest::newRow("engine activated, then the window named") << false << false;
    // Glyphory's own flags: a customized frame with minimize, which would make Qt drop a
    // frameless hint added to them.
    QTest::newRow("customized frame with minimize") << true << true;
}

void SkinDataTest::skinsNamedWindowsBeforeTheyAreShown() {
    QFETCH(bool, namedBeforeActivation);
    QFETCH(bool, customized);
    window_ = std::make_unique<QWidget>();
    window_->setFixedSize(ClientSize);
    if (customized)
        window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint);
    if (namedBeforeActivation) {
        skin_->AddForm(window_.get());
        skin_->SetActive(true);
    } else {
        skin_->SetActive(true);
        skin_->AddForm(window_.get());
    }
    // Skinned while hidden: frameless, at the skinned size, before the window system sees it.
    QVERIFY(skin_->IsSkinned(window_.get()));
    QVERIFY(!window_->isVisible());
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window_->minimumSize(), QSize(256, 276));
    QCOMPARE(window_->maximumSize(), QSize(256, 276));
    QVERIFY(calls_.empty());

    // The first frame the window system makes is the frameless one, and it stays.
    window_->show();
    QVERIFY(window_->windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(calls_.empty()); // reported only while events are processed
    QTRY_COMPARE(calls_.size(), 1u);
    QCOMPARE(calls_[0].sender, skin_.get());
    QCOMPARE(calls_[0].form, window_.get());
    QCOMPARE(calls_[0].name, QStringLiteral("Skin1"));
    QCOMPARE(window_->windowFlags(), flags);

    // Shown again: still the one report.
    window_->hide();
    window_->show();
    QTest::qWait(10);
    QCOMPARE(calls_.size(), 1u);
}

void SkinDataTest::aWindowShownBeforeSkinningIsSkinnedOnceHidden() {
    window_->show();
    skin_->AddForm(window_.get());
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    const Qt::WindowFlags before = window_->windowFlags();
    skin_->SetActive(true);
    QTest::qWait(10);
    QVERIFY(!skin_->IsSkinned(window_.get()));
    QCOMPARE(window_->windowFlags(), before);
    QVERIFY(window_->isVisible());

    window_->hide();
    QTRY_VERIFY(skin_->IsSkinned(window_.get()));
    QVERIFY(calls_.empty());
    window_->show();
    QTRY_COMPARE(calls_.size(), 1u);
}

void SkinDataTest::otherWindowsAndMessageBoxesKeepThePlatformsFrame() {
    ShowSkinned();
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // The application's error box, the real one, over the skinned window: it stays up, with
    // the platform's frame, until OK is pressed.
    TApplication::Instance()->SetErrorBox({});
    bool stayed = false;
    bool framed = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QTest::qWait(3000); // events processed all the while
        stayed = box->isVisible() && QApplication::activeModalWidget() == box;
        framed = !box->windowFlags().testFlag(Qt::FramelessWindowHint) &&
                 box->findChild<QWidget*>("SkinTitleBar") == nullptr;
        QTest::keyClick(box, Qt::Key_Return);
    });
    TApplication::Instance()->HandleException(Exception("Disk full"));
    QVERIFY(stayed);
    QVERIFY(framed);

    QVERIFY(!skin_->IsSkinned(&other));
    QVERIFY(!other.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(calls_.size(), 1u);
    QCOMPARE(calls_[0].form, window_.get());
}

void SkinDataTest::clientAreaKeepsItsSizeAndChildrenTheirPlaces() {
    std::vector<std::pair<QWidget*, QRect>> children;
    for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        children.emplace_back(child, child->geometry());
    const QColor editBase = edit_->palette().color(QPalette::Base);
    ShowSkinned();

    // Frame 3, title 20.
    QCOMPARE(skin_->ClientRect(window_.get()), QRect(3, 23, 250, 250));
    QCOMPARE(window_->size(), QSize(256, 276));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QCOMPARE(window_->contentsRect(), QRect(3, 23, 250, 250));
    QVERIFY(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window_->isVisible());
    for (const auto& [child, geometry] : children)
        QCOMPARE(child->geometry(), geometry.translated(3, 23));
    QWidget* titleBar = TitleBar();
    QVERIFY(titleBar != nullptr);
    QCOMPARE(titleBar->geometry(), QRect(3, 3, 250, 20));
    QVERIFY(titleBar->isVisible());

    skin_->SetActive(false);
    QVERIFY(!skin_->IsSkinned(window_.get()));
    QCOMPARE(window_->size(), ClientSize);
    QCOMPARE(window_->minimumSize(), ClientSize);
    QCOMPARE(window_->maximumSize(), ClientSize);
    QCOMPARE(window_->contentsRect(), QRect(QPoint(0, 0), ClientSize));
    QVERIFY(!window_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window_->isVisible());
    for (const auto& [child, geometry] : children)
        QCOMPARE(child->geometry(), geometry);
    QCOMPARE(TitleBar(), nullptr);
    QCOMPARE(edit_->palette().color(QPalette::Base), editBase);
}

void SkinDataTest::loadingAnotherSkinReskins() {
    ShowSkinned();
    skin_->LoadFromData(PackSkin(Skin1With("TitleHeight = 20", "TitleHeight = 30")));
    QTRY_COMPARE(calls_.size(), 2u);
    QVERIFY(skin_->IsSkinned(window_.get()));
    QCOMPARE(skin_->ClientRect(window_.get()), QRect(3, 33, 250, 250));
    QCOMPARE(window_->size(), QSize(256, 286));
    QCOMPARE(edit_->geometry(), QRect(6 + 3, 182 + 33, 238, 26));
}

void SkinDataTest::titleBarButtonsActByKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("0 closes") << 0 << Outcome::Closes;
    QTest::newRow("2 minimizes") << 2 << Outcome::Minimizes;
    QTest::newRow("3 opens the system menu") << 3 << Outcome::OpensSystemMenu;
    QTest::newRow("5 is the window's") << 5 << Outcome::PostsSkinButton;
    QTest::newRow("6 is the window's") << 6 << Outcome::PostsSkinButton;
    QTest::newRow("13 is the window's") << 13 << Outcome::PostsSkinButton;
}

void SkinDataTest::titleBarButtonsActByKind() {
    QFETCH(int, kind);
    QFETCH(Outcome, outcome);

    // The Picture button given the kind under test.
    skin_->LoadFromData(PackSkin(Skin1With("Kind = 5", "Kind = " + QByteArray::number(kind))));
    SkinButtonRecorder recorder;
    window_->installEventFilter(&recorder);
    ShowSkinned();

    QTest::mouseClick(TitleBar(), Qt::LeftButton, {}, PictureButtonCentre);
    switch (outcome) {
    case Outcome::Closes:
        QVERIFY(!window_->isVisible());
        break;
    case Outcome::Minimizes:
        QVERIFY(window_->isMinimized());
        break;
    case Outcome::OpensSystemMenu: {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("SkinSystemMenu"));
        QStringList items;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                items << action->text();
        QCOMPARE(items, QStringList({"Restore", "Minimize", "Maximize", "Close"}));
        // A fixed window in its normal state can only be minimized or closed.
        QVERIFY(!menu->actions()[0]->isEnabled());
        QVERIFY(menu->actions()[1]->isEnabled());
        QVERIFY(!menu->actions()[2]->isEnabled());
        QVERIFY(menu->actions()[4]->isEnabled());
        menu->close();
        break;
    }
    case Outcome::PostsSkinButton:
        QTRY_COMPARE(recorder.Kinds, std::vector<int>{kind});
        break;
    }
    if (outcome != Outcome::PostsSkinButton) {
        QCoreApplication::sendPostedEvents();
        QVERIFY(recorder.Kinds.empty());
    }
}

void SkinDataTest::releaseOffTheButtonDoesNothing() {
    skin_->LoadFromData(PackSkin(Skin1With("Kind = 5", "Kind = 0")));
    ShowSkinned();
    QTest::mousePress(TitleBar(), Qt::LeftButton, {}, PictureButtonCentre);
    QTest::mouseRelease(TitleBar(), Qt::LeftButton, {}, QPoint(100, 10));
    // The right button does not click either.
    QTest::mouseClick(TitleBar(), Qt::RightButton, {}, PictureButtonCentre);
    QVERIFY(window_->isVisible());
}

void SkinDataTest::draggingTheTitleBarMovesTheWindow() {
    ShowSkinned();
    const QPoint before = window_->pos();
    QWidget* titleBar = TitleBar();
    // The pointer stays where it is moved to while the window comes after it: the release is
    // there, wherever that now is on the title bar.
    QTest::mousePress(titleBar, Qt::LeftButton, {}, QPoint(100, 10));
    const QPoint pointer = titleBar->mapToGlobal(QPoint(130, 25));
    QTest::mouseMove(titleBar, QPoint(130, 25));
    QTest::mouseRelease(titleBar, Qt::LeftButton, {}, titleBar->mapFromGlobal(pointer));
    QCOMPARE(window_->pos(), before + QPoint(30, 15));

    // Moving without the button held moves nothing.
    QTest::mouseMove(titleBar, QPoint(10, 10));
    QCOMPARE(window_->pos(), before + QPoint(30, 15));
}

void SkinDataTest::titleColoursFollowTheFocus() {
    ShowSkinned();
    const TSkin& skin = skin_->Skin();
    // The title bar's colour below the title's text, nearer the active or the inactive one.
    const auto looksActive = [&] {
        const QColor seen = TitleBar()->grab().toImage().pixelColor(150, 18);
        const auto distance = [&seen](const QColor& c) {
            return std::abs(seen.red() - c.red()) + std::abs(seen.green() - c.green()) +
                   std::abs(seen.blue() - c.blue());
        };
        return distance(skin.TitleActive) < distance(skin.TitleInactive);
    };
    QVERIFY(looksActive());

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!looksActive());

    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTRY_VERIFY(looksActive());
}

void SkinDataTest::controlsTakeTheSkinsColoursButPanelsAndTaggedOnesDoNot() {
    const QPalette labelBefore = label_->palette();
    ShowSkinned();
    const TSkin& skin = skin_->Skin();

    QCOMPARE(window_->palette().color(QPalette::Window), skin.Face);
    QCOMPARE(edit_->palette().color(QPalette::Base), skin.EditBase);
    QCOMPARE(edit_->palette().color(QPalette::Text), skin.EditText);
    QCOMPARE(edit_->palette().color(QPalette::Highlight), skin.Selection);
    QCOMPARE(button_->palette().color(QPalette::Button), skin.ButtonFace);
    QCOMPARE(button_->palette().color(QPalette::ButtonText), skin.ButtonText);
    QCOMPARE(speedButton_->palette().color(QPalette::Button), skin.ButtonFace);
    QCOMPARE(scrollBar_->palette().color(QPalette::Window), skin.ScrollBar);

    // Tagged off and panels: their own palettes as they were, none given to the others.
    QCOMPARE(tagged_->palette().color(QPalette::Base), QColor(Qt::red));
    QCOMPARE(label_->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    QCOMPARE(label_->palette().resolveMask(), labelBefore.resolveMask());
    QVERIFY(!panel_->testAttribute(Qt::WA_SetPalette));
    QVERIFY(panel_->styleSheet().isEmpty());

    skin_->SetActive(false);
    QVERIFY(!scrollBar_->testAttribute(Qt::WA_SetPalette));
    QVERIFY(!button_->testAttribute(Qt::WA_SetPalette));
    QCOMPARE(tagged_->palette().color(QPalette::Base), QColor(Qt::red));
}

void SkinDataTest::controlsOutsideTheSetKeepTheirLook() {
    skin_->SetControls(AllSkinControls & ~SkinControls(SkinControl::Edit));
    ShowSkinned();
    QVERIFY(!edit_->testAttribute(Qt::WA_SetPalette));
    QCOMPARE(button_->palette().color(QPalette::Button), skin_->Skin().ButtonFace);
}

// The error box is the application's own: the test needs a TApplication.
int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Glyphory  - Brimvale Software"));
    SkinDataTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SkinDataTest.moc"
