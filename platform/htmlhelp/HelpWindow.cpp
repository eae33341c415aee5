#include "HelpWindow.h"

#include "ChmArchive.h"

#include <QApplication>
#include <QScreen>
#include <QString>
#include <QVBoxLayout>

namespace {

// The size the window asks for where the screen has room.
constexpr QSize PreferredSize(640, 520);
// Room kept free on each side of the window on a small screen, in percent of the screen's free
// area: for the frame and title bar that the window manager adds only after the window is
// placed, and for a little of what lies below.
constexpr int HorizontalRoomPercent = 10;
constexpr int VerticalRoomPercent = 15;

// The screen help opens on: the program's active window's, else the primary one.
QScreen* TargetScreen() {
    if (const QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

THelpBrowser::THelpBrowser(const TChmArchive& archive, QWidget* parent)
    : QTextBrowser(parent), resources_(archive) {
    // The browser would load any link itself, the web's included: links go through
    // FollowLink instead.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

QUrl THelpBrowser::Absolute(const QUrl& url) const {
    return url.isRelative() ? source().resolved(url) : url;
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    return resources_.Load(type, Absolute(name));
}

void THelpBrowser::FollowLink(const QUrl& link) {
    if (resources_.Has(Absolute(link)))
        setSource(Absolute(link));
}

THelpWindow::THelpWindow(std::unique_ptr<TChmArchive> archive)
    : QWidget(nullptr, Qt::Window), archive_(std::move(archive)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Help stands beside the program and must not keep it running once its window is closed:
    // the program ends with its main window, and the help windows close with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    const std::string title = archive_->Title();
    setWindowTitle(title.empty() ? QStringLiteral("Glyphory Help") : QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new THelpBrowser(*archive_, this);
    layout->addWidget(browser_);
    browser_->setSource(THelpResources::Url(archive_->DefaultTopic()));
    FitToScreen();
}

// The browser reads from the archive until it goes: it goes first.
THelpWindow::~THelpWindow() {
    delete browser_;
}

void THelpWindow::FitToScreen() {
    const QScreen* screen = TargetScreen();
    if (screen == nullptr) {
        resize(PreferredSize);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize room(area.width() * (100 - 2 * HorizontalRoomPercent) / 100,
                     area.height() * (100 - 2 * VerticalRoomPercent) / 100);
    const QSize size = PreferredSize.boundedTo(room);
    setMinimumSize(minimumSizeHint().boundedTo(size));
    resize(size);
    // Centred, with the frame's room shared out above and below: a window placed by its
    // client area alone would run off the bottom once the title bar is added.
    move(area.x() + (area.width() - size.width()) / 2,
         area.y() + (area.height() - size.height()) / 2);
}
