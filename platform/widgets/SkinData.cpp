/*
 * Loads packed skin files and redraws ordinary top-level windows with the skin's own frame, title
 * bar and control colours, then puts them back as they were. A skin's bytes pass through Unpack
 * (header and zlib checks), ReadIni and KeyReader into a TSkin, which Install swaps in; a load
 * that fails throws ESkinError before the installed skin changes. While the engine is active, an
 * application-wide event filter notices windows being shown or activated and posts a
 * TSkinRequestEvent to the engine, so skinning happens later in customEvent. SkinWindow records
 * the window's flags, margins, sizes, moved children and palettes in a SkinnedWindow kept in
 * skinned_, makes the window frameless and adds a TFrameRing and a TTitleBar; UnskinWindow uses
 * that record to undo each change. Title button clicks come back to ButtonClicked, which acts on
 * the window or posts a TSkinButtonEvent to it.
 */
#include "widgets/SkinData.h"

#include "widgets/Application.h"
#include "widgets/Resources.h"
#include "widgets/SpeedButton.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <QWindow>

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace {

// Pack writes only these four characters, without the terminator, and Unpack compares only those
// four.
constexpr char Magic[] = "GLSK";
// Stored in header bytes 4 and 5; Unpack refuses any other value.
constexpr int FormatVersion = 1;
// Magic (4) + version (2) + reserved (2) + payload length (4). The payload that follows starts
// with the text's own 4-byte length, then the zlib stream.
constexpr int HeaderSize = 12;
// A skin's text is a few kilobytes; the limit keeps a damaged length from asking for
// gigabytes before the zlib stream is even looked at.
constexpr quint32 MaxTextLength = 1u << 20;
// The seventeenth [Button...] section fails the load.
constexpr std::size_t MaxButtons = 16;
// Lower case; a skin's Glyph value is lowered before the lookup, so 'Close' is accepted.
const QStringList GlyphNames = {QStringLiteral("close"), QStringLiteral("minimize"),
                                QStringLiteral("maximize"), QStringLiteral("sysmenu"),
                                QStringLiteral("picture")};

// Every parse and load error leaves through here; [[noreturn]] lets value-returning functions end
// on a Fail call.
[[noreturn]] void Fail(const QString& detail) {
    throw ESkinError(detail.toStdString());
}

// Most significant byte first: bytes 00 00 01 2C give 300. The cast to unsigned char keeps bytes
// above 0x7F from sign-extending.
quint32 BigEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (quint32{b[0]} << 24) | (quint32{b[1]} << 16) | (quint32{b[2]} << 8) | quint32{b[3]};
}

// Same order on two bytes: 00 01 gives 1.
quint16 BigEndian16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<quint16>((b[0] << 8) | b[1]);
}

// Writes the low bytes of value, highest first: value 1 with bytes 2 shifts by 8 and then 0,
// appending 00 01.
void AppendBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// The skin's text from a packed file, every field of the header checked.
QByteArray Unpack(const QByteArray& data) {
    // Checked apart from the size test so that an empty input gets its own message.
    if (data.isEmpty())
        Fail(QStringLiteral("the skin is empty"));
    if (data.size() < HeaderSize)
        Fail(QStringLiteral("%1 bytes are too few for the %2-byte header")
                 .arg(data.size())
                 .arg(HeaderSize));
    if (!data.startsWith(Magic))
        Fail(QStringLiteral("not a skin file (it does not begin with \"GLSK\")"));
    const quint16 version = BigEndian16(data.constData() + 4);
    if (version != FormatVersion)
        Fail(QStringLiteral("format version %1 is not supported (this program reads version %2)")
                 .arg(version)
                 .arg(FormatVersion));
    // Pack always writes zero here; any other value is refused rather than ignored.
    const quint16 reserved = BigEndian16(data.constData() + 6);
    if (reserved != 0)
        Fail(QStringLiteral("the reserved header field is %1, not 0").arg(reserved));
    const quint32 payloadLength = BigEndian32(data.constData() + 8);
    // Cannot be negative after the size check. Example: a 42-byte file has 30 payload bytes after
    // the 12-byte header.
    const auto present = static_cast<quint64>(data.size() - HeaderSize);
    // The announced length must match the bytes present exactly, in both directions: too few means
    // the file was cut, too many means data follows it.
    if (present < payloadLength)
        Fail(QStringLiteral("the payload is truncated (%1 of %2 bytes)")
                 .arg(present)
                 .arg(payloadLength));
    if (present > payloadLength)
        Fail(QStringLiteral("%1 bytes follow the payload").arg(present - payloadLength));
    // The payload is the 4-byte unpacked length followed by the stream, the layout qCompress
    // writes; fewer than 4 bytes cannot hold even the length.
    if (payloadLength < 4)
        Fail(QStringLiteral("the payload is too short to hold the text's length"));
    const quint32 textLength = BigEndian32(data.constData() + HeaderSize);
    // Checked before allocating, since the buffer below is sized from this number.
    if (textLength > MaxTextLength)
        Fail(QStringLiteral("the text's length %1 exceeds the limit of %2 bytes")
                 .arg(textLength)
                 .arg(MaxTextLength));

    // One byte more than announced: a stream that unpacks to more shows as a full buffer.
    QByteArray text(static_cast<qsizetype>(textLength) + 1, Qt::Uninitialized);
    // zlib reads the room available from here and writes back how many bytes it produced.
    uLongf unpacked = textLength + 1;
    // The stream starts after the header and the 4-byte length, so its size is the payload minus
    // those 4 bytes.
    const int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &unpacked,
                                  reinterpret_cast<const Bytef*>(data.constData() + HeaderSize + 4),
                                  static_cast<uLong>(payloadLength - 4));
    if (result == Z_DATA_ERROR || result == Z_STREAM_ERROR)
        Fail(QStringLiteral("the payload is not a whole, valid zlib stream"));
    if (result == Z_MEM_ERROR)
        Fail(QStringLiteral("no memory to unpack the payload"));
    // Tested before the general result: a stream longer than announced fills the textLength + 1
    // buffer, and zlib then reports a buffer error, not Z_OK. Example: the header says 100 and the
    // stream holds 150 bytes; 101 are written and unpacked is 101.
    if (unpacked > textLength)
        Fail(QStringLiteral("the payload unpacks to more than the %1 bytes the header says")
                 .arg(textLength));
    // Any other code zlib returns is reported by its number.
    if (result != Z_OK)
        Fail(QStringLiteral("the payload cannot be unpacked (zlib error %1)").arg(result));
    // A valid stream that ends short of the announced length.
    if (unpacked != textLength)
        Fail(QStringLiteral("the payload unpacks to %1 bytes where the header says %2")
                 .arg(unpacked)
                 .arg(textLength));
    // Drops the one spare byte, which a stream of the announced length never fills.
    text.truncate(static_cast<qsizetype>(textLength));
    return text;
}

// The INI text as sections of keys, keys and section names in lower case.
struct Entry {
    // The trimmed text after the first '='. It may be empty: Text refuses that, Optional passes it
    // through.
    QString value;
    // The 1-based line of the key in the text.
    int line = 0;
};

struct Section {
    QString name; // as written
    // Keys are stored under their lower-case form, so lookups and duplicate checks ignore case.
    QHash<QString, Entry> keys;
};

// Splits on '\n' and trims each line, so '\r\n' endings and indentation do no harm. Blank lines
// and lines starting with ';' or '#' are skipped; any other line must be a [section] or a
// key=value inside a section, or the whole text fails.
std::vector<Section> ReadIni(const QByteArray& utf8Text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(utf8Text);
    // Invalid UTF-8 fails the load rather than being read with replacement characters.
    if (decoder.hasError())
        Fail(QStringLiteral("the text is not valid UTF-8"));

    std::vector<Section> sections;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index + 1);
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // '[ Colours ]' names the section 'Colours'; an empty pair of brackets gives a section
        // with an empty name.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // Section names must be unique regardless of case: [skin] after [Skin] fails.
            for (const Section& section : sections)
                if (section.name.compare(name, Qt::CaseInsensitive) == 0)
                    Fail(QStringLiteral("section [%1] is given twice (line %2)")
                             .arg(name)
                             .arg(lineNumber));
            sections.push_back({name, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // -1 means there is no '=', and 0 means the key is empty; both fail. Only the first '='
        // splits, so a value may itself contain '='.
        if (equals <= 0)
            Fail(QStringLiteral("line %1 is neither a section, a key nor a comment: %2")
                     .arg(lineNumber)
                     .arg(line));
        // Keys before the first section header have nowhere to go.
        if (sections.empty())
            Fail(QStringLiteral("line %1 holds a key outside any section").arg(lineNumber));
        Section& section = sections.back();
        const QString key = line.left(equals).trimmed();
        // Duplicate keys fail regardless of case, for example 'Width' and then 'width' in one
        // section.
        if (section.keys.contains(key.toLower()))
            Fail(QStringLiteral("[%1] %2 is given twice (line %3)")
                     .arg(section.name, key)
                     .arg(lineNumber));
        section.keys.insert(key.toLower(), {line.mid(equals + 1).trimmed(), lineNumber});
    }
    return sections;
}

// Case-insensitive, like the duplicate check, so [colours] is found as 'Colours'. Returns null
// when the section is absent, which KeyReader accepts.
const Section* FindSection(const std::vector<Section>& sections, const QString& name) {
    for (const Section& section : sections)
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

// Reads the keys of one section, naming the section and key in every error.
class KeyReader {
public:
    // A null section stands for one the text lacks: every required key then fails as missing, and
    // name is used in the message.
    KeyReader(const Section* section, QString name)
        : section_(section), name_(section ? section->name : std::move(name)) {}

    // Gives no value for a missing section or key; a key that is present but empty gives an empty
    // string.
    std::optional<QString> Optional(const QString& key) const {
        if (section_ == nullptr)
            return std::nullopt;
        const auto found = section_->keys.constFind(key.toLower());
        if (found == section_->keys.constEnd())
            return std::nullopt;
        return found->value;
    }

    // A required key: missing and empty are both errors.
    QString Text(const QString& key) const {
        const std::optional<QString> value = Optional(key);
        if (!value)
            Fail(QStringLiteral("[%1] %2 is missing").arg(name_, key));
        if (value->isEmpty())
            Fail(QStringLiteral("[%1] %2 is empty").arg(name_, key));
        return *value;
    }

    // Base 10 only, with both limits inclusive. Example: TitleHeight=70 with the range 8..64 fails
    // as out of range, and '12px' fails as not an integer.
    int Integer(const QString& key, int low, int high) const {
        const QString value = Text(key);
        bool ok = false;
        const int number = value.toInt(&ok, 10);
        if (!ok)
            Fail(QStringLiteral("[%1] %2 '%3' is not an integer").arg(name_, key, value));
        if (number < low || number > high)
            Fail(QStringLiteral("[%1] %2 %3 is out of the range %4..%5")
                     .arg(name_, key)
                     .arg(number)
                     .arg(low)
                     .arg(high));
        return number;
    }

    // Exactly '#' and six hex digits; '#fff' and named colours such as 'red' are refused before
    // QColor could accept them.
    QColor Colour(const QString& key) const {
        const QString value = Text(key);
        static const QRegularExpression form(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!form.match(value).hasMatch())
            Fail(QStringLiteral("[%1] %2 '%3' is not a colour of the form #rrggbb")
                     .arg(name_, key, value));
        return QColor(value);
    }

    // An absent key gives absent. A present key must be one of true/false, 1/0 or yes/no in any
    // case; an empty value fails.
    bool Boolean(const QString& key, bool absent) const {
        const std::optional<QString> value = Optional(key);
        if (!value)
            return absent;
        const QString word = value->toLower();
        if (word == u"true" || word == u"1" || word == u"yes")
            return true;
        if (word == u"false" || word == u"0" || word == u"no")
            return false;
        // Reached for any other word; Fail does not return.
        Fail(QStringLiteral("[%1] %2 '%3' is not true or false").arg(name_, key, *value));
    }

    const QString& Name() const noexcept { return name_; }

private:
    const Section* section_;
    QString name_;
};

// Reads one [Button...] section. An Image, when present, replaces the Glyph entirely: Glyph is
// then neither read nor checked.
TSkinButton ReadButton(const KeyReader& keys) {
    TSkinButton button;
    button.Kind = keys.Integer(QStringLiteral("Kind"), 0, 65535);
    const QString anchor = keys.Text(QStringLiteral("Anchor")).toLower();
    // Compared in lower case, so 'Right' is accepted; the message quotes the value as written.
    if (anchor != u"left" && anchor != u"right")
        Fail(QStringLiteral("[%1] Anchor '%2' is neither left nor right")
                 .arg(keys.Name(), keys.Text(QStringLiteral("Anchor"))));
    button.AnchorRight = anchor == u"right";
    // X is an offset from the anchored edge of the title bar, as TTitleBar::Relayout places it.
    button.X = keys.Integer(QStringLiteral("X"), 0, 1000);
    button.Y = keys.Integer(QStringLiteral("Y"), 0, 64);
    button.Width = keys.Integer(QStringLiteral("Width"), 1, 64);
    button.Height = keys.Integer(QStringLiteral("Height"), 1, 64);
    if (const std::optional<QString> image = keys.Optional(QStringLiteral("Image"))) {
        // Strict decoding: any character outside base64 gives no value, and Image stays null.
        const auto decoded = QByteArray::fromBase64Encoding(
            image->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            button.Image = QImage::fromData(*decoded, "PNG");
        // Null both when decoding failed and when the bytes are not a PNG that QImage can read.
        if (button.Image.isNull())
            Fail(QStringLiteral("[%1] Image is not a PNG picture in base64").arg(keys.Name()));
        return button;
    }
    const QString glyph = keys.Text(QStringLiteral("Glyph"));
    if (!GlyphNames.contains(glyph.toLower()))
        Fail(QStringLiteral("[%1] Glyph '%2' is not one of %3")
                 .arg(keys.Name(), glyph, GlyphNames.join(QStringLiteral(", "))));
    button.Glyph = glyph.toLower();
    return button;
}

// Active and Inactive get the same colours. For a scroll bar, both the Window and Base roles take
// the ScrollBar colour.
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
    // Disabled text halfway to the face, so that it reads as disabled on any skin.
    const QColor dim = QColor::fromRgbF((skin.Text.redF() + skin.Face.redF()) / 2,
                                        (skin.Text.greenF() + skin.Face.greenF()) / 2,
                                        (skin.Text.blueF() + skin.Face.blueF()) / 2);
    // Disabled backgrounds stay as in the other groups. With Text #000000 and Face #ffffff, the
    // dim colour above is 0.5 in each channel, a mid grey.
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, skin.ButtonFace);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dim);
    return palette;
}

// The kind of control widget is, or none for panels and everything else the skin leaves be.
std::optional<SkinControl> ControlKind(const QWidget* widget) {
    // The first test that matches decides.
    if (qobject_cast<const QLineEdit*>(widget))
        return SkinControl::Edit;
    // A push button with an icon counts as BitBtn, and one without as Button.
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

// A part of a combo box or spin box (their edit, their list) takes its colours from the
// whole, which the skin colours as one control.
bool IsPartOfComposite(const QWidget* widget, const QWidget* window) {
    // Walks the ancestors strictly below window; a combo box or spin box among them makes the
    // widget part of it.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
         up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up))
            return true;
    return false;
}

// A dynamic property 'tag' equal to DisableTag keeps a control out of skinning; no property, or
// any other number, leaves it in.
bool IsTaggedOff(const QWidget* widget) {
    const QVariant tag = widget->property("tag");
    return tag.isValid() && tag.toInt() == TSkinData::DisableTag;
}

// Ordinary windows and dialogs; popups, tool windows, tool tips and windows that chose to have
// no frame keep their look.
bool IsSkinnable(const QWidget* widget) {
    // A window whose flags already hold FramelessWindowHint is refused, which covers every window
    // while this engine has it skinned.
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !(widget->windowFlags() & Qt::FramelessWindowHint);
}

// Clamped because maximum sizes are often QWIDGETSIZE_MAX already: adding 8 to that would ask for
// more than Qt allows.
QSize GrownBy(QSize size, const QMargins& margins) {
    return {std::min(size.width() + margins.left() + margins.right(), QWIDGETSIZE_MAX),
            std::min(size.height() + margins.top() + margins.bottom(), QWIDGETSIZE_MAX)};
}

// Clamped at 0 so that a window smaller than the margins does not get a negative size.
QSize ShrunkBy(QSize size, const QMargins& margins) {
    return {std::max(size.width() - margins.left() - margins.right(), 0),
            std::max(size.height() - margins.top() - margins.bottom(), 0)};
}

// Registered once, when this file's statics are set up; customEvent picks out its posted requests
// by this type.
const QEvent::Type SkinRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

// Asks the engine, through the event queue, to skin one window.
class TSkinRequestEvent : public QEvent {
public:
    explicit TSkinRequestEvent(QWidget* window)
        : QEvent(SkinRequest), Key(window), Window(window) {}

    // Kept as a plain address so that customEvent can remove the pending_ entry even after the
    // window is destroyed and Window has gone null.
    const QWidget* Key;
    QPointer<QWidget> Window;
};

void DrawGlyph(QPainter& painter, const QString& glyph, const QRectF& box, const QColor& ink,
               const QColor& paper) {
    QPen pen(ink, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Leaves 3 pixels on each side: a 20x16 box gives a centred 10x10 square for the glyph.
    const qreal side = std::min(box.width(), box.height()) - 6;
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    if (glyph == u"close") {
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    } else if (glyph == u"minimize") {
        painter.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
    } else if (glyph == u"maximize") {
        painter.drawRect(r);
        // A second line one pixel down thickens the top edge.
        painter.drawLine(QPointF(r.left(), r.top() + 1), QPointF(r.right(), r.top() + 1));
    } else if (glyph == u"sysmenu") {
        for (int row = 0; row < 3; ++row) {
            // Three bars at top+1, the middle and bottom-1: with side 10 they fall at top+1, top+5
            // and top+9.
            const qreal y = r.top() + 1 + row * (side - 2) / 2;
            painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
    } else if (glyph == u"picture") {
        // A framed picture: a hill and the sun.
        const QRectF frame = r.adjusted(-1, 0, 1, 0);
        painter.setPen(QPen(ink, 1.2));
        // Filled with paper, which TTitleButton passes as the title colour.
        painter.setBrush(paper);
        painter.drawRoundedRect(frame, 1.5, 1.5);
        QPainterPath hill;
        hill.moveTo(frame.left() + 1, frame.bottom() - 0.5);
        hill.lineTo(frame.left() + frame.width() * 0.4, frame.top() + frame.height() * 0.45);
        hill.lineTo(frame.right() - 1, frame.bottom() - 0.5);
        hill.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(hill);
        painter.drawEllipse(
            QPointF(frame.right() - frame.width() * 0.25, frame.top() + frame.height() * 0.3), 1.4,
            1.4);
    }
}

// One button of the title bar. A click is a press and a release of the left button on it.
class TTitleButton : public QWidget {
public:
    using ClickHandler = std::function<void(int kind, QPoint globalPos)>;

    TTitleButton(QWidget* parent, const TSkinButton& button, std::shared_ptr<const TSkin> skin,
                 ClickHandler onClick)
        : QWidget(parent), button_(button), skin_(std::move(skin)), onClick_(std::move(onClick)) {
        // Without WA_Hover, entering and leaving the button would not repaint it, and the hover
        // shade would not follow the mouse.
        setAttribute(Qt::WA_Hover);
        // Clicking a title button does not take focus from the window's controls.
        setFocusPolicy(Qt::NoFocus);
    }

    int Kind() const noexcept { return button_.Kind; }
    const TSkinButton& Button() const noexcept { return button_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool active = window()->isActiveWindow();
        const QColor title = active ? skin_->TitleActive : skin_->TitleInactive;
        QColor ink = active ? skin_->TitleText : skin_->TitleTextInactive;
        // A pressed button is shaded more strongly than a hovered one, with alpha 110 against 55,
        // in the ink colour.
        if (down_ || underMouse()) {
            QColor shade = ink;
            shade.setAlpha(down_ ? 110 : 55);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        if (!button_.Image.isNull()) {
            // Kept in proportion and centred: a 16x16 image in a 24x20 button is drawn at 20x20 at
            // (2, 0).
            const QImage image =
                button_.Image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2,
                              image);
            return;
        }
        // The title colour is passed as the paper, so the picture glyph's fill matches the bar.
        DrawGlyph(painter, button_.Glyph, QRectF(rect()), ink, title);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // Only marks the press; the action waits for the release.
        down_ = true;
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release with no left press on this button does nothing.
        if (event->button() != Qt::LeftButton || !down_)
            return;
        down_ = false;
        update();
        // Moving off the button before letting go cancels the click; down_ is cleared either way,
        // so the shade goes.
        if (rect().contains(event->position().toPoint()))
            onClick_(button_.Kind, event->globalPosition().toPoint());
    }

private:
    TSkinButton button_;
    std::shared_ptr<const TSkin> skin_;
    ClickHandler onClick_;
    bool down_ = false;
};

// The title bar across the top of a skinned window, inside the frame: the window's title and
// the skin's buttons. It follows the window's size, title and activation by watching it.
class TTitleBar : public QWidget {
public:
    // Creates one TTitleButton per skin button, all sharing onClick, and watches the window so
    // that Relayout runs on each resize.
    TTitleBar(QWidget* window, std::shared_ptr<const TSkin> skin,
              const TTitleButton::ClickHandler& onClick)
        : QWidget(window), skin_(std::move(skin)) {
        setObjectName(QStringLiteral("SkinTitleBar"));
        setFocusPolicy(Qt::NoFocus);
        for (const TSkinButton& button : skin_->Buttons)
            buttons_.push_back(new TTitleButton(this, button, skin_, onClick));
        window->installEventFilter(this);
        Relayout();
    }

    const std::vector<TTitleButton*>& Buttons() const noexcept { return buttons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the window's events are looked at, and the filter never consumes them.
        if (watched == parent()) {
            switch (event->type()) {
            case QEvent::Resize:
                Relayout();
                break;
            case QEvent::WindowTitleChange:
            // The buttons repaint too, since their ink depends on whether the window is active.
            case QEvent::ActivationChange:
            case QEvent::WindowStateChange:
                update();
                for (TTitleButton* button : buttons_)
                    button->update();
                break;
            default:
                break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool active = window()->isActiveWindow();
        const QColor colour = active ? skin_->TitleActive : skin_->TitleInactive;
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, colour.lighter(118));
        gradient.setColorAt(1, colour);
        painter.fillRect(rect(), gradient);

        QFont font(skin_->TitleFontFamily);
        font.setPixelSize(skin_->TitleFontPixelSize);
        font.setBold(skin_->TitleFontBold);
        painter.setFont(font);
        painter.setPen(active ? skin_->TitleText : skin_->TitleTextInactive);
        const QRect textRect = TextRect();
        const QString title = painter.fontMetrics().elidedText(window()->windowTitle(),
                                                               Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // Lets the window system move the window when it can; the manual drag below is used only
        // when startSystemMove fails or there is no native window yet.
        QWindow* handle = window()->windowHandle();
        if (handle != nullptr && handle->startSystemMove())
            return;
        dragging_ = true;
        pressedAt_ = event->globalPosition().toPoint();
        windowAt_ = window()->pos();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // The window keeps its offset from the pointer: pressed at (100, 10) with the window at
        // (50, 0), a move to (130, 40) puts it at (80, 30).
        if (dragging_ && (event->buttons() & Qt::LeftButton))
            window()->move(windowAt_ + event->globalPosition().toPoint() - pressedAt_);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            dragging_ = false;
    }

private:
    // The bar sits inside the frame, FrameWidth from the top and the sides, and is TitleHeight
    // tall.
    void Relayout() {
        const int frame = skin_->FrameWidth;
        setGeometry(frame, frame, std::max(parentWidget()->width() - 2 * frame, 0),
                    skin_->TitleHeight);
        for (TTitleButton* button : buttons_) {
            const TSkinButton& place = button->Button();
            // Right-anchored buttons count X from the right edge: in a 400-pixel bar, X 4 and
            // Width 20 give x 376.
            const int x = place.AnchorRight ? width() - place.X - place.Width : place.X;
            button->setGeometry(x, place.Y, place.Width, place.Height);
        }
    }

    // Between the buttons on the left and those on the right.
    QRect TextRect() const {
        // 6 pixels of margin at each end, 5 after the left buttons and 4 before the right ones.
        // The width never drops below zero, so a crowded bar elides the title to nothing.
        int left = 6;
        int right = width() - 6;
        for (const TTitleButton* button : buttons_) {
            if (button->Button().AnchorRight)
                right = std::min(right, button->x() - 4);
            else
                left = std::max(left, button->geometry().right() + 5);
        }
        return QRect(left, 0, std::max(right - left, 0), height());
    }

    std::shared_ptr<const TSkin> skin_;
    std::vector<TTitleButton*> buttons_;
    bool dragging_ = false;
    QPoint pressedAt_;
    QPoint windowAt_;
};

// The frame around a skinned window: a ring of FrameWidth under every other child, masked to
// the ring so that the window's own clicks and painting inside it are untouched.
class TFrameRing : public QWidget {
public:
    TFrameRing(QWidget* window, std::shared_ptr<const TSkin> skin)
        : QWidget(window), skin_(std::move(skin)) {
        setObjectName(QStringLiteral("SkinFrame"));
        // Clicks fall through to whatever lies under the ring.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
        Relayout();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only resizes matter, since the ring always covers the window's whole rectangle.
        if (watched == parent() && event->type() == QEvent::Resize)
            Relayout();
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), skin_->Frame);
    }

private:
    void Relayout() {
        setGeometry(parentWidget()->rect());
        const int frame = skin_->FrameWidth;
        // The window rectangle minus its inner part leaves a ring FrameWidth thick. Example:
        // 408x328 with frame 4 keeps everything but the central 400x320.
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(frame, frame, -frame, -frame))));
    }

    std::shared_ptr<const TSkin> skin_;
};

QMdiSubWindow* ActiveSubWindow(QWidget* window) {
    // findChild searches all descendants and returns the first QMdiArea; a window without one gets
    // null, and the MDI buttons then do nothing.
    auto* area = window->findChild<QMdiArea*>();
    return area != nullptr ? area->activeSubWindow() : nullptr;
}

} // namespace

// Every message begins with 'Skin error: ', followed by the detail given to Fail.
ESkinError::ESkinError(const std::string& detail) : Exception("Skin error: " + detail) {}

// What a skinned window was before, to give it back on unskinning.
struct TSkinData::SkinnedWindow {
    struct Coloured {
        QPointer<QWidget> widget;
        QPalette palette;
        // Whether the widget had a palette of its own. If not, unskinning sets an empty QPalette
        // rather than fixing the inherited copy as the widget's own.
        bool ownPalette = false;
    };

    QPointer<QWidget> window;
    std::shared_ptr<const TSkin> skin;
    // The window's flags before FramelessWindowHint was added; they are restored as they were.
    Qt::WindowFlags flags;
    // Contents margins before skinning; while skinned, the window has these plus added.
    QMargins margins;
    // The room taken by the frame and title bar: FrameWidth on three sides, and TitleHeight +
    // FrameWidth at the top.
    QMargins added;
    QSize minimumSize;
    QSize maximumSize;
    // How far the children of a window without a layout were moved; equal to the top-left of
    // added.
    QPoint offset;
    // Only the children moved by offset, so unskinning moves back exactly those.
    std::vector<QPointer<QWidget>> moved;
    std::vector<Coloured> coloured;
    // Guarded pointers, because the parts may already be gone when unskinning runs.
    QPointer<QWidget> titleBar;
    QPointer<QWidget> frame;
};

TSkinData::TSkinData(QObject* parent) : QObject(parent) {}

// The filter is installed only while the engine is active, and the application may already be gone
// at this point.
TSkinData::~TSkinData() {
    if (active_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    active_ = false;
    UnskinAll();
}

// An ESkinError from unpacking or parsing leaves the installed skin and the skinned windows as
// they were.
void TSkinData::LoadFromData(const QByteArray& data) {
    Install(ParseText(Unpack(data)));
}

void TSkinData::LoadFromStream(QIODevice& device) {
    // Reads everything the device holds from its current position; a short or empty read fails in
    // Unpack.
    LoadFromData(device.readAll());
}

void TSkinData::LoadFromResource(const QString& name) {
    const TResourceStream stream(name, QStringLiteral("Skin"));
    LoadFromData(stream.Bytes());
}

// The sections [Skin], [Colours] and [TitleFont], with all their required keys, must be present.
// Each section whose name begins with 'Button', in any case, becomes a title button, in file
// order. Other sections are accepted and ignored.
TSkin TSkinData::ParseText(const QByteArray& utf8Text) {
    const std::vector<Section> sections = ReadIni(utf8Text);
    TSkin skin;
    const KeyReader main(FindSection(sections, QStringLiteral("Skin")), QStringLiteral("Skin"));
    skin.Name = main.Text(QStringLiteral("Name"));
    skin.TitleHeight = main.Integer(QStringLiteral("TitleHeight"), 8, 64);
    skin.FrameWidth = main.Integer(QStringLiteral("FrameWidth"), 0, 16);

    const KeyReader colours(FindSection(sections, QStringLiteral("Colours")),
                            QStringLiteral("Colours"));
    // All fourteen colours are required, and each must be #rrggbb.
    const std::pair<const char*, QColor TSkin::*> colourKeys[] = {
        {"TitleActive", &TSkin::TitleActive},
        {"TitleInactive", &TSkin::TitleInactive},
        {"TitleText", &TSkin::TitleText},
        {"TitleTextInactive", &TSkin::TitleTextInactive},
        {"Frame", &TSkin::Frame},
        {"Face", &TSkin::Face},
        {"Text", &TSkin::Text},
        {"ButtonFace", &TSkin::ButtonFace},
        {"ButtonText", &TSkin::ButtonText},
        {"EditBase", &TSkin::EditBase},
        {"EditText", &TSkin::EditText},
        {"Selection", &TSkin::Selection},
        {"SelectionText", &TSkin::SelectionText},
        {"ScrollBar", &TSkin::ScrollBar},
    };
    for (const auto& [key, member] : colourKeys)
        skin.*member = colours.Colour(QString::fromLatin1(key));

    const KeyReader font(FindSection(sections, QStringLiteral("TitleFont")),
                         QStringLiteral("TitleFont"));
    skin.TitleFontFamily = font.Text(QStringLiteral("Family"));
    skin.TitleFontPixelSize = font.Integer(QStringLiteral("PixelSize"), 6, 48);
    skin.TitleFontBold = font.Boolean(QStringLiteral("Bold"), false);

    for (const Section& section : sections) {
        if (!section.name.startsWith(QStringLiteral("Button"), Qt::CaseInsensitive))
            continue;
        // Checked before adding, so sixteen buttons pass and a seventeenth fails.
        if (skin.Buttons.size() == MaxButtons)
            Fail(QStringLiteral("more than %1 buttons").arg(MaxButtons));
        skin.Buttons.push_back(ReadButton(KeyReader(&section, section.name)));
    }
    return skin;
}

// The inverse of Unpack: qCompress at level 9 writes the 4-byte text length before its zlib
// stream, and that whole result is the payload. Example: a 200-byte payload makes a 212-byte file.
QByteArray TSkinData::Pack(const QByteArray& utf8Text) {
    const QByteArray payload = qCompress(utf8Text, 9);
    QByteArray packed(Magic, 4);
    AppendBigEndian(packed, FormatVersion, 2);
    AppendBigEndian(packed, 0, 2);
    AppendBigEndian(packed, static_cast<quint32>(payload.size()), 4);
    return packed + payload;
}

void TSkinData::Install(const TSkin& skin) {
    // Held in a shared pointer, so windows skinned with the old skin keep it alive through their
    // parts until those go.
    auto next = std::make_shared<const TSkin>(skin);
    // The windows are gathered first because UnskinAll empties skinned_.
    QList<QPointer<QWidget>> windows;
    for (const auto& state : std::as_const(skinned_))
        if (state->window)
            windows.append(state->window);
    UnskinAll();
    skin_ = std::move(next);
    // The visible ones are queued to be skinned again with the new skin; a posted request does
    // nothing unless the engine is active.
    for (const QPointer<QWidget>& window : std::as_const(windows))
        if (window && window->isVisible())
            RequestSkin(window);
}

void TSkinData::SetActive(bool active) {
    if (active == active_)
        return;
    // Turning on with no skin loaded throws; turning off never does.
    if (active && !skin_)
        Fail(QStringLiteral("no skin is loaded"));
    active_ = active;
    if (!active) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Requests already posted still arrive, but customEvent drops them because the engine is
        // inactive.
        pending_.clear();
        UnskinAll();
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    // Only visible, active windows are skinned now; the others are caught by the filter when they
    // are shown or activated.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isActiveWindow() && IsSkinnable(window))
            RequestSkin(window);
}

bool TSkinData::IsSkinned(const QWidget* window) const {
    return skinned_.contains(window);
}

// Example: with FrameWidth 4 and TitleHeight 20, a 408x328 skinned window gives QRect(4, 24, 400,
// 300); an unskinned window gives its whole rect.
QRect TSkinData::ClientRect(const QWidget* window) const {
    const auto found = skinned_.constFind(window);
    if (found == skinned_.constEnd())
        return window->rect();
    return window->rect().marginsRemoved((*found)->added);
}

// Never consumes an event. A window is requested only while the engine is on and the window is
// skinnable, visible and active.
bool TSkinData::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: the type is all that is looked at first.
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::WindowActivate) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!active_ || !IsSkinnable(widget) || !widget->isVisible() || !widget->isActiveWindow())
        return false;
    RequestSkin(widget);
    return false;
}

void TSkinData::RequestSkin(QWidget* window) {
    // Windows that are already skinned, or that have a live request in the queue, are not
    // requested twice.
    if (skinned_.contains(window))
        return;
    const auto waiting = pending_.constFind(window);
    // An entry whose pointer is null belongs to a destroyed window that had the same address; a
    // new window there may still be requested.
    if (waiting != pending_.constEnd() && !waiting->isNull())
        return;
    pending_.insert(window, window);
    QCoreApplication::postEvent(this, new TSkinRequestEvent(window));
}

void TSkinData::customEvent(QEvent* event) {
    if (event->type() != SkinRequest)
        return;
    const auto* request = static_cast<TSkinRequestEvent*>(event);
    // Removed first, by address, so that a later request for this window can be posted whatever
    // happens next.
    pending_.remove(request->Key);
    QWidget* window = request->Window;
    // The state may have changed since posting: the window may be gone, hidden or already skinned,
    // or the engine switched off.
    if (window == nullptr || !active_ || !skin_ || skinned_.contains(window) ||
        !window->isVisible())
        return;
    SkinWindow(window);
    // Called only after a window was actually skinned, and passed the skin's name.
    if (OnAfterSkinForm)
        CallEventHandler([&] { OnAfterSkinForm(this, window, skin_->Name); });
}

void TSkinData::SkinWindow(QWidget* window) {
    // The record is made and stored from the window's own values before anything changes, so
    // unskinning can return the window to them.
    auto state = std::make_shared<SkinnedWindow>();
    const TSkin& skin = *skin_;
    const int frame = skin.FrameWidth;
    state->window = window;
    state->skin = skin_;
    state->flags = window->windowFlags();
    state->margins = window->contentsMargins();
    state->minimumSize = window->minimumSize();
    state->maximumSize = window->maximumSize();
    state->added = QMargins(frame, skin.TitleHeight + frame, frame, frame);
    state->offset = QPoint(frame, skin.TitleHeight + frame);
    skinned_.insert(window, state);
    // Drops the record when the window is destroyed; the key is captured as a plain address.
    connect(window, &QObject::destroyed, this,
            [this, key = static_cast<const QWidget*>(window)] { skinned_.remove(key); });

    // Read before the flags change, so that the frameless window can be put where its outer frame
    // was.
    const QPoint outerTopLeft = window->frameGeometry().topLeft();
    const QSize clientSize = window->size();
    // A window whose minimum equals its maximum is treated as fixed and is kept fixed at the grown
    // size.
    const bool fixed = state->minimumSize == state->maximumSize;

    // Palettes are recorded while the window still has only its own children.
    ColourControls(window, *state);
    // A layout follows the contents margins by itself; without one, each direct child is moved by
    // offset. Example: frame 4 and title 20 move a child at (10, 10) to (14, 34).
    if (window->layout() == nullptr) {
        for (QObject* child : window->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget->isWindow())
                continue;
            widget->move(widget->pos() + state->offset);
            state->moved.emplace_back(widget);
        }
    }
    // Changing the flags hides the window: it is shown again once it is whole.
    window->setWindowFlags(state->flags | Qt::FramelessWindowHint);
    window->setContentsMargins(state->margins + state->added);
    if (fixed) {
        // Example: a 400x300 client with FrameWidth 4 and TitleHeight 20 grows to 408x328. In the
        // other branch, minimum and maximum grow the same way, clamped at QWIDGETSIZE_MAX.
        window->setFixedSize(GrownBy(clientSize, state->added));
    } else {
        window->setMinimumSize(GrownBy(state->minimumSize, state->added));
        window->setMaximumSize(GrownBy(state->maximumSize, state->added));
        window->resize(GrownBy(clientSize, state->added));
    }

    // The ring is lowered beneath all the children; with FrameWidth 0 it is hidden, since there is
    // no ring to show.
    auto* ring = new TFrameRing(window, skin_);
    ring->lower();
    ring->setVisible(frame > 0);
    state->frame = ring;
    // The click handler holds guarded pointers, so a click after the engine or the window is gone
    // does nothing.
    QPointer<TSkinData> engine(this);
    QPointer<QWidget> target(window);
    auto* titleBar = new TTitleBar(window, skin_, [engine, target](int kind, QPoint at) {
        if (engine && target)
            CallEventHandler([&] { engine->ButtonClicked(target, kind, at); });
    });
    // Raised so that no child covers the title bar.
    titleBar->raise();
    titleBar->show();
    state->titleBar = titleBar;

    // Put back at the old outer top-left and shown again, since setWindowFlags hid it.
    window->move(outerTopLeft);
    window->show();
    window->activateWindow();
}

void TSkinData::ColourControls(QWidget* window, SkinnedWindow& state) {
    const TSkin& skin = *skin_;
    // Records each widget's palette, and whether it was the widget's own, before the palette is
    // replaced.
    auto remember = [&state](QWidget* widget) {
        state.coloured.push_back(
            {widget, widget->palette(), widget->testAttribute(Qt::WA_SetPalette)});
    };
    // The window is remembered first, so it is restored last.
    remember(window);
    QPalette face = window->palette();
    // Only Window and WindowText change on the window, in every group; its other roles are kept.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        face.setColor(group, QPalette::Window, skin.Face);
        face.setColor(group, QPalette::WindowText, skin.Text);
    }
    window->setPalette(face);

    const QPalette controls = SkinPalette(skin, false);
    const QPalette scrollBars = SkinPalette(skin, true);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const std::optional<SkinControl> kind = ControlKind(widget);
        // Skipped: kinds this engine does not colour, kinds not enabled in controls_, controls
        // tagged off, and parts of a combo box or spin box.
        if (!kind || !(controls_ & *kind) || IsTaggedOff(widget) ||
            IsPartOfComposite(widget, window))
            continue;
        // Child windows keep their look, except popup menus, which are windows of their own but
        // are coloured like the other controls.
        if (widget->isWindow() && *kind != SkinControl::PopupMenu)
            continue;
        remember(widget);
        widget->setPalette(*kind == SkinControl::ScrollBar ? scrollBars : controls);
    }
}

void TSkinData::UnskinWindow(QWidget* window, SkinnedWindow& state) {
    // The title bar may be the one whose click unskins: it goes once its handler has returned.
    for (QWidget* part : {state.titleBar.data(), state.frame.data()}) {
        if (part == nullptr)
            continue;
        // Hidden and detached at once so that they leave the window now; deletion waits for the
        // event loop.
        part->hide();
        part->setParent(nullptr);
        part->deleteLater();
    }
    // Read before setWindowFlags, which hides the window.
    const bool visible = window->isVisible();
    const QPoint outerTopLeft = window->pos();
    const QSize size = window->size();
    window->setWindowFlags(state.flags);
    for (const QPointer<QWidget>& child : state.moved)
        if (child)
            child->move(child->pos() - state.offset);
    window->setContentsMargins(state.margins);
    // The limits go back before the resize, so a grown minimum or fixed size cannot stop the
    // shrink.
    window->setMinimumSize(state.minimumSize);
    window->setMaximumSize(state.maximumSize);
    // The current size less added, so a resize done while skinned carries over: 508x428 becomes
    // 500x400 with frame 4 and title 20.
    window->resize(ShrunkBy(size, state.added));
    // Restored in the reverse order of recording, the window last; a widget that had no palette of
    // its own gets an empty one and inherits again.
    for (auto coloured = state.coloured.rbegin(); coloured != state.coloured.rend(); ++coloured)
        if (coloured->widget)
            coloured->widget->setPalette(coloured->ownPalette ? coloured->palette : QPalette());
    window->move(outerTopLeft);
    // Shown again only if it was visible, since changing the flags hid it.
    if (visible)
        window->show();
}

void TSkinData::UnskinAll() {
    // skinned_ is emptied first and the copy is walked, so nothing that runs while unskinning
    // alters the map being iterated.
    const auto skinned = std::exchange(skinned_, {});
    for (const auto& state : skinned) {
        if (!state->window)
            continue;
        // Drops the destroyed connection, since the record it would remove is no longer in
        // skinned_.
        disconnect(state->window, &QObject::destroyed, this, nullptr);
        UnskinWindow(state->window, *state);
    }
}

// Kinds that share a case act alike. Maximize and minimize toggle: for example, a maximized window
// is restored, and any other window is maximized.
void TSkinData::ButtonClicked(QWidget* window, int kind, QPoint globalPos) {
    switch (kind) {
    case 0:
        window->close();
        return;
    case 1:
    case 22:
        window->isMaximized() ? window->showNormal() : window->showMaximized();
        return;
    case 2:
    case 23:
        window->isMinimized() ? window->showNormal() : window->showMinimized();
        return;
    case 3:
    case 11:
    case 12:
        OpenSystemMenu(window, globalPos);
        return;
    case 4:
        QWhatsThis::enterWhatsThisMode();
        return;
    case 7:
    case 60:
        // These kinds act on the active subwindow of the window's MDI area and do nothing when
        // there is none.
        if (QMdiSubWindow* sub = ActiveSubWindow(window))
            sub->close();
        return;
    case 8:
    case 61:
        if (QMdiSubWindow* sub = ActiveSubWindow(window))
            sub->isMinimized() ? sub->showNormal() : sub->showMinimized();
        return;
    case 9:
    case 62:
        if (QMdiSubWindow* sub = ActiveSubWindow(window))
            sub->isMaximized() ? sub->showNormal() : sub->showMaximized();
        return;
    default:
        // Any other kind is posted to the window as a TSkinButtonEvent for the window to handle
        // itself.
        QCoreApplication::postEvent(window, new TSkinButtonEvent(kind));
        return;
    }
}

void TSkinData::OpenSystemMenu(QWidget* window, QPoint globalPos) {
    // Owned by the window and deleted when it closes, so each click builds a fresh menu.
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("SkinSystemMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Coloured only when SystemMenu is among the enabled controls.
    if (skin_ && (controls_ & SkinControl::SystemMenu))
        menu->setPalette(SkinPalette(*skin_, false));
    // A window that customizes its frame offers only the buttons it asked for.
    const Qt::WindowFlags flags = window->windowFlags();
    // Without CustomizeWindowHint, every button hint counts as present.
    const bool custom = flags.testFlag(Qt::CustomizeWindowHint);
    // Maximize also needs a window that can change size.
    const bool resizable = window->minimumSize() != window->maximumSize();
    const bool changed = window->isMinimized() || window->isMaximized();
    QPointer<QWidget> target(window);
    auto add = [&](const QString& text, bool enabled, auto action) {
        QAction* item = menu->addAction(text);
        item->setEnabled(enabled);
        // Connected with window as the context, so the connection ends when the window is
        // destroyed; target also checks that the window is still there when the action fires.
        connect(item, &QAction::triggered, window, [target, action] {
            if (target)
                CallEventHandler([&] { action(target.data()); });
        });
    };
    // Restore is enabled only when the window is minimized or maximized.
    add(QStringLiteral("Restore"), changed, [](QWidget* w) { w->showNormal(); });
    add(QStringLiteral("Minimize"),
        !window->isMinimized() && (!custom || flags.testFlag(Qt::WindowMinimizeButtonHint)),
        [](QWidget* w) { w->showMinimized(); });
    add(QStringLiteral("Maximize"),
        resizable && !window->isMaximized() &&
            (!custom || flags.testFlag(Qt::WindowMaximizeButtonHint)),
        [](QWidget* w) { w->showMaximized(); });
    menu->addSeparator();
    add(QStringLiteral("Close"), !custom || flags.testFlag(Qt::WindowCloseButtonHint),
        [](QWidget* w) { w->close(); });
    // popup does not block: the call returns while the menu is open.
    menu->popup(globalPos);
}
