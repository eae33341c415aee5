// The skin's colours on a window's controls: which controls are of which kind, and the
// palettes they get.
#pragma once

#include <QFlags>
#include <QPalette>

#include <optional>

class QWidget;
struct TSkin;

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

// The palette of a skinned control; scroll bars take the skin's scroll-bar colour as their
// window and base. Disabled text lies halfway between the text and the face.
QPalette SkinPalette(const TSkin& skin, bool scrollBar);

// Text of a disabled control: halfway between the skin's text and its face, so that it reads
// as disabled on any skin.
QColor DisabledSkinText(const TSkin& skin);

// The kind of control widget is, or nothing for panels and all the skin leaves be.
std::optional<SkinControl> ControlKind(const QWidget* widget);

// Whether the skin colours widget, a control inside window: of a kind in controls, not
// tagged off with disableTag in its "tag" property, and not a part of a combo or spin box
// (those take their colours from the whole).
bool IsSkinnedControl(const QWidget* widget, const QWidget* window, SkinControls controls,
                      int disableTag);
