#include "HelpWindow.h"

#include "ChmArchive.h"

#include <QString>
#include <QVBoxLayout>

namespace {

const QString Scheme = QStringLiteral("chm");

} // namespace

THelpBrowser::THelpBrowser(const TChmArchive& archive, QWidget* parent)
    : QTextBrowser(parent), archive_(archive) {
    // The browser would load any link itself, the web's included: links go through
    // FollowLink instead.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

QUrl THelpBrowser::PageUrl(const std::string& path) {
    QUrl url;
    url.setScheme(Scheme);
    url.setPath(QString::fromStdString(path));
    return url;
}

std::optional<std::string> THelpBrowser::ArchivePath(const QUrl& url) const {
    const QUrl resolved = url.isRelative() ? source().resolved(url) : url;
    if (resolved.scheme() != Scheme)
        return std::nullopt;
    const QString path = resolved.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    const std::optional<std::string> path = ArchivePath(name);
    if (!path)
        return {};
    const std::optional<std::string> bytes = archive_.Read(*path);
    if (!bytes)
        return {};
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

void THelpBrowser::FollowLink(const QUrl& link) {
    const std::optional<std::string> path = ArchivePath(link);
    if (!path || !archive_.Read(*path))
        return;
    setSource(link.isRelative() ? source().resolved(link) : link);
}

THelpWindow::THelpWindow(std::unique_ptr<TChmArchive> archive)
    : QWidget(nullptr), archive_(std::move(archive)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Help stands beside the program and must not keep it running once its window is closed:
    // the program ends with its main window, and the help windows close with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    const std::string title = archive_->Title();
    setWindowTitle(title.empty() ? QStringLiteral("Glyphory Help") : QString::fromStdString(title));
    resize(560, 440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new THelpBrowser(*archive_, this);
    layout->addWidget(browser_);
    browser_->setSource(THelpBrowser::PageUrl(archive_->DefaultTopic()));
}

// The browser reads from the archive until it goes: it goes first.
THelpWindow::~THelpWindow() {
    delete browser_;
}
