// The skin engine: reads a packed skin file and draws the application's windows with it, a
// title bar and frame of our own in place of the window system's, and the skin's colours on
// the controls.
//
// The skin file, format version 1. All numbers are big-endian.
//
//   offset  size  content
//   0       4     magic "GLSK"
//   4       2     format version, 1
//   6       2     reserved, 0
//   8       4     payload length N, the bytes that follow the header (exactly N, no more)
//   12      N     payload: the text's length in bytes (4 bytes, at most 1 MiB), then the text
//                 as one zlib stream (RFC 1950). This is the layout qCompress writes.
//
// The text is UTF-8 in INI style: "[Section]" lines, "Key = Value" lines, blank lines and
// comment lines beginning with ';' or '#'. Section and key names match without regard to
// case; a key given twice in one section is an error. Sections and their keys (all required
// unless marked optional):
//
//   [Skin]       Name (text, not empty); TitleHeight (8..64 px); FrameWidth (0..16 px).
//   [Colours]    "#rrggbb" each: TitleActive, TitleInactive (title bar background),
//                TitleText, TitleTextInactive, Frame, Face (window background), Text (window
//                text), ButtonFace, ButtonText, EditBase, EditText, Selection, SelectionText,
//                ScrollBar.
//   [TitleFont]  Family (text); PixelSize (6..48); Bold (optional: true/false, 1/0,
//                yes/no; default false).
//   [Button *]   One title-bar button per section whose name begins with "Button" (such as
//                "[Button Close]"), in file order, at most 16:
//                Kind (integer 0..65535: what a click does, see TSkinData::ButtonClicked);
//                Anchor (left or right); X (0..1000: from the title bar's left edge to the
//                button's left edge, or from its right edge to the button's right edge);
//                Y (0..64); Width, Height (1..64);
//                Glyph (close, minimize, maximize, sysmenu or picture: a drawn sign);
//                Image (optional: a PNG picture in base64, drawn in place of the glyph; Glyph
//                is then optional).
//
// Unknown sections and keys are ignored, so that a later version 1 file may carry more.
#pragma once

#include "runtime/Exceptions.h"

#include <QColor>
#include <QEvent>
#include <QFlags>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QIODevice;
class QWidget;

// A skin that cannot be read: "Skin error: " and what is wrong, naming the section and key.
class ESkinError : public Exception {
public:
    explicit ESkinError(const std::string& detail);
};

// Posted to a skinned window when a title-bar button of a kind the engine does not handle
// itself is clicked (5 shows or hides Glyphory's picture). Kind is the button's kind.
constexpr QEvent::Type WM_SKINBUTTON = static_cast<QEvent::Type>(0x3514);

class TSkinButtonEvent : public QEvent {
public:
    explicit TSkinButtonEvent(int kind) : QEvent(WM_SKINBUTTON), Kind(kind) {}

    int Kind;
};

// The kinds of control the skin colours. Panels (QFrame, QLabel, scroll areas) are never
// among them: they keep their own look.
enum class SkinControl : unsigned {
    Edit = 1u << 0,        // QLineEdit
    Button = 1u << 1,      // QPushButton without an icon
    SpeedButton = 1u << 2, // TSpeedButton, QToolButton
    ScrollBar = 1u << 3,
    CheckBox = 1u << 4,
    RadioButton = 1u << 5,
    Combo = 1u << 6,
    GroupBox = 1u << 7,
    Progress = 1u << 8,
    Tab = 1u << 9,       // QTabBar, QTabWidget
    TrackBar = 1u << 10, // QSlider
    StatusBar = 1u << 11,
    Toolbar = 1u << 12,
    MainMenu = 1u << 13,   // QMenuBar
    PopupMenu = 1u << 14,  // QMenu
    SystemMenu = 1u << 15, // the title bar's menu
    Spin = 1u << 16,       // QAbstractSpinBox
    BitBtn = 1u << 17,     // QPushButton with an icon
    ControlBar = 1u << 18, // QDockWidget
};
Q_DECLARE_FLAGS(SkinControls, SkinControl)
Q_DECLARE_OPERATORS_FOR_FLAGS(SkinControls)

// Every kind of control above: the engine's default.
constexpr SkinControls AllSkinControls = SkinControls::fromInt(0x7FFFF);

struct TSkinButton {
    int Kind = 0;
    bool AnchorRight = true;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    QString Glyph; // empty when Image is drawn instead
    QImage Image;  // null unless the skin embeds one
};

// One skin as read from its file.
struct TSkin {
    QString Name;
    int TitleHeight = 0;
    int FrameWidth = 0;
    QColor TitleActive, TitleInactive, TitleText, TitleTextInactive, Frame, Face, Text;
    QColor ButtonFace, ButtonText, EditBase, EditText, Selection, SelectionText, ScrollBar;
    QString TitleFontFamily;
    int TitleFontPixelSize = 0;
    bool TitleFontBold = false;
    std::vector<TSkinButton> Buttons;
};

// The skin engine. Load a skin, then SetActive(true).
//
// While active, the engine watches the application's events and skins each top-level window
// or dialog (not popups, tool windows, tool tips, nor windows that asked for no frame) once
// it is both shown and active. Active means a WindowActivate event, or the window being the
// application's active window when its Show arrives: that covers a window shown and then
// given activateWindow(), also on an X server with no window manager, where Qt activates the
// window by giving it the input focus. A window that is hidden or never activated is not
// skinned. The skinning itself runs from a posted event, so it happens only while events are
// processed; then OnAfterSkinForm runs with the skin's name. Each window is skinned, and
// reported, once.
//
// A skinned window loses the window system's frame (Qt::FramelessWindowHint) and gets the
// skin's own: a frame of FrameWidth and a title bar of TitleHeight above the client area.
// The window's contents margins grow by (frame, title + frame, frame, frame). Its direct
// children move by (frame, title + frame), so that they keep their place in the client area;
// a window with a layout has its children placed by the layout instead. A fixed-size window
// grows by the margins, keeping its client size; the minimum and maximum sizes of other
// windows grow likewise. The window keeps the place of its outer top-left corner.
//
// The title bar, a child widget named "SkinTitleBar" (the frame is "SkinFrame"), shows the
// window's title, kept up to date, and the skin's buttons. Dragging it with the left button
// moves the window: by the window system where it offers that (QWindow::startSystemMove),
// else by moving the window with the pointer.
//
// The controls of the kinds in Controls() get the skin's colours through their palettes;
// the window's own background becomes the skin's face. A control whose dynamic property
// "tag" is DisableTag keeps its own look, and so do panels. Controls made after the window
// was skinned keep the look they are given: the skin colours what the window holds when it
// is skinned.
//
// SetActive(false), a successful load of another skin and the engine's destruction undo
// all of this on every window skinned. After a load, the new skin goes to the windows that
// had the old one, through the event queue as ever, and OnAfterSkinForm runs for them again.
class TSkinData : public QObject {
    Q_OBJECT

public:
    using AfterSkinForm =
        std::function<void(TSkinData* sender, QWidget* form, const QString& name)>;

    static constexpr int DisableTag = 99;

    explicit TSkinData(QObject* parent = nullptr);
    ~TSkinData() override;

    // Reads a packed skin. On error raises ESkinError and keeps the skin loaded before.
    void LoadFromData(const QByteArray& data);
    // Reads the rest of device the same way.
    void LoadFromStream(QIODevice& device);
    // Reads the resource name of type "Skin" (Resources.h); EResNotFound when missing.
    void LoadFromResource(const QString& name);

    // Reads a skin's text without the packing: the same checks as LoadFromData.
    static TSkin ParseText(const QByteArray& utf8Text);
    // The packed file for a skin text: the same bytes glyphory-skinpack writes.
    static QByteArray Pack(const QByteArray& utf8Text);

    bool Loaded() const noexcept { return skin_ != nullptr; }
    // The loaded skin; Loaded() must be true.
    const TSkin& Skin() const noexcept { return *skin_; }
    QString SkinName() const { return skin_ ? skin_->Name : QString(); }

    bool Active() const noexcept { return active_; }
    // Raises ESkinError when activated with no skin loaded.
    void SetActive(bool active);

    SkinControls Controls() const noexcept { return controls_; }
    // Applies to windows skinned from then on.
    void SetControls(SkinControls controls) noexcept { controls_ = controls; }

    bool IsSkinned(const QWidget* window) const;
    // Where a skinned window's contents go: below the title bar, inside the frame, in the
    // window's own coordinates. The window's rect() when it is not skinned.
    QRect ClientRect(const QWidget* window) const;

    AfterSkinForm OnAfterSkinForm;

    // What a click on a title-bar button of kind does to window: 0 closes it; 1 and 22
    // maximize or restore it; 2 and 23 minimize or restore it; 3, 11 and 12 open its system
    // menu at globalPos; 4 enters What's This mode; 7/60, 8/61 and 9/62 close, minimize or
    // restore, and maximize or restore the active sub-window of the window's QMdiArea, if
    // it has one; any other kind posts a TSkinButtonEvent with the kind to window.
    void ButtonClicked(QWidget* window, int kind, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct SkinnedWindow;

    void Install(const TSkin& skin);
    void RequestSkin(QWidget* window);
    void SkinWindow(QWidget* window);
    void UnskinWindow(QWidget* window, SkinnedWindow& state);
    void UnskinAll();
    void ColourControls(QWidget* window, SkinnedWindow& state);
    void OpenSystemMenu(QWidget* window, QPoint globalPos);

    std::shared_ptr<const TSkin> skin_;
    bool active_ = false;
    SkinControls controls_ = AllSkinControls;
    QHash<const QWidget*, std::shared_ptr<SkinnedWindow>> skinned_;
    QHash<const QWidget*, QPointer<QWidget>> pending_;
};
