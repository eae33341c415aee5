#include "skin/SkinPalette.h"

#include "skin/SkinFormat.h"
#include "widgets/SpeedButton.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

bool IsPartOfComposite(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
         up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up))
            return true;
    return false;
}

bool IsTaggedOff(const QWidget* widget, int disableTag) {
    const QVariant tag = widget->property("tag");
    return tag.isValid() && tag.toInt() == disableTag;
}

} // namespace

QPalette SkinPalette(const TSkin& skin, bool scrollBar) {
    QPalette palette;
    const QColor window = scrollBar ? skin.ScrollBar : skin.Face;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, skin.Text);
        palette.setColor(group, QPalette::Base, scrollBar ? skin.ScrollBar : skin.EditBase);
        palette.setColor(group, QPalette::Text, skin.EditText);
        palette.setColor(group, QPalette::Button, skin.ButtonFace);
        palette.setColor(group, QPalette::ButtonText, skin.ButtonText);
        palette.setColor(group, QPalette::Highlight, skin.Selection);
        palette.setColor(group, QPalette::HighlightedText, skin.SelectionText);
    }
    const QColor dim = DisabledSkinText(skin);
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, skin.ButtonFace);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dim);
    return palette;
}

QColor DisabledSkinText(const TSkin& skin) {
    return QColor::fromRgbF((skin.Text.redF() + skin.Face.redF()) / 2,
                            (skin.Text.greenF() + skin.Face.greenF()) / 2,
                            (skin.Text.blueF() + skin.Face.blueF()) / 2);
}

std::optional<SkinControl> ControlKind(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget))
        return SkinControl::Edit;
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return push->icon().isNull() ? SkinControl::Button : SkinControl::BitBtn;
    if (qobject_cast<const TSpeedButton*>(widget) || qobject_cast<const QToolButton*>(widget))
        return SkinControl::SpeedButton;
    if (qobject_cast<const QScrollBar*>(widget))
        return SkinControl::ScrollBar;
    if (qobject_cast<const QCheckBox*>(widget))
        return SkinControl::CheckBox;
    if (qobject_cast<const QRadioButton*>(widget))
        return SkinControl::RadioButton;
    if (qobject_cast<const QComboBox*>(widget))
        return SkinControl::Combo;
    if (qobject_cast<const QGroupBox*>(widget))
        return SkinControl::GroupBox;
    if (qobject_cast<const QProgressBar*>(widget))
        return SkinControl::Progress;
    if (qobject_cast<const QTabBar*>(widget))
        return SkinControl::Tab;
    if (qobject_cast<const QSlider*>(widget))
        return SkinControl::TrackBar;
    if (qobject_cast<const QStatusBar*>(widget))
        return SkinControl::StatusBar;
    if (qobject_cast<const QToolBar*>(widget))
        return SkinControl::Toolbar;
    if (qobject_cast<const QMenuBar*>(widget))
        return SkinControl::MainMenu;
    if (qobject_cast<const QMenu*>(widget))
        return SkinControl::PopupMenu;
    if (qobject_cast<const QAbstractSpinBox*>(widget))
        return SkinControl::Spin;
    if (qobject_cast<const QDockWidget*>(widget))
        return SkinControl::ControlBar;
    return std::nullopt;
}

bool IsSkinnedControl(const QWidget* widget, const QWidget* window, SkinControls controls,
                      int disableTag) {
    const std::optional<SkinControl> kind = ControlKind(widget);
    if (!kind || !(controls & *kind) || IsTaggedOff(widget, disableTag) ||
        IsPartOfComposite(widget, window))
        return false;
    // Windows of their own are skinned only as the window's popup menus.
    return !widget->isWindow() || *kind == SkinControl::PopupMenu;
}
