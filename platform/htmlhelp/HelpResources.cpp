#include "HelpResources.h"

#include "ChmArchive.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QTextDocument>

namespace {

const QString Scheme = QStringLiteral("chm");

// Enough for a picture of MaxPictureSide pixels square at four bytes a pixel; Qt's image
// reader refuses to allocate more.
constexpr int PictureMegabytes = 64;

QByteArray Bytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Shown for a picture that is not there: a null image would send Qt's text layout to load the
// picture's name from the disk instead.
QImage NoPicture() {
    QImage none(1, 1, QImage::Format_ARGB32);
    none.fill(Qt::transparent);
    return none;
}

QImage Decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(PictureMegabytes);
    const QSize size = reader.size();
    const QSize bound(THelpResources::MaxPictureSide, THelpResources::MaxPictureSide);
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

THelpResources::THelpResources(const TChmArchive& archive) : archive_(archive) {}

QUrl THelpResources::Url(const std::string& path) {
    QUrl url;
    url.setScheme(Scheme);
    url.setPath(QString::fromStdString(path));
    return url;
}

std::optional<std::string> THelpResources::ArchivePath(const QUrl& url) {
    if (url.scheme() != Scheme)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path.toStdString();
}

bool THelpResources::Has(const QUrl& url) const {
    const std::optional<std::string> path = ArchivePath(url);
    return path && archive_.Read(*path, 0, TLongObject::Cut);
}

QVariant THelpResources::Load(int type, const QUrl& url) const {
    const std::optional<std::string> path = ArchivePath(url);
    switch (type) {
    case QTextDocument::ImageResource:
        return Picture(path);
    case QTextDocument::StyleSheetResource: {
        const auto text =
            path ? archive_.Read(*path, MaxPageBytes, TLongObject::Cut) : std::nullopt;
        return text ? QString::fromUtf8(Bytes(*text)) : QString();
    }
    default: {
        // A page longer than the limit shows its beginning.
        const auto page =
            path ? archive_.Read(*path, MaxPageBytes, TLongObject::Cut) : std::nullopt;
        return page ? Bytes(*page) : QByteArray();
    }
    }
}

QVariant THelpResources::Picture(const std::optional<std::string>& path) const {
    const auto bytes = path ? archive_.Read(*path) : std::nullopt;
    if (!bytes)
        return NoPicture();
    const QImage picture = Decode(Bytes(*bytes));
    return picture.isNull() ? NoPicture() : picture;
}
