#include "widgets/Resources.h"

#include <QDir>
#include <QResource>

#include <algorithm>
#include <cstring>

namespace {

const QString ResourceRoot = QStringLiteral(":/resources");

// The entry of folder whose name equals name but for case, or the empty text. The folders
// hold a handful of entries each, so a walk through them costs nothing worth an index.
QString FindEntry(const QString& folder, const QString& name, QDir::Filters filter) {
    if (name.isEmpty())
        return {};
    const QStringList entries = QDir(folder).entryList(filter);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
        return entry.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == entries.end() ? QString() : folder + u'/' + *found;
}

} // namespace

EResNotFound::EResNotFound(const QString& name)
    : Exception("Resource " + name.toStdString() + " not found") {}

QString ResourcePath(const QString& name, const QString& type) {
    const QString folder = FindEntry(ResourceRoot, type, QDir::Dirs | QDir::NoDotAndDotDot);
    if (folder.isEmpty())
        return {};
    return FindEntry(folder, name, QDir::Files);
}

TResourceStream::TResourceStream(const QString& name, const QString& type) {
    const QString path = ResourcePath(name, type);
    if (path.isEmpty())
        throw EResNotFound(name);
    bytes_ = QResource(path).uncompressedData();
    open(QIODevice::ReadOnly);
}

bool TResourceStream::open(OpenMode mode) {
    if ((mode & QIODevice::ReadWrite) != QIODevice::ReadOnly ||
        (mode & (QIODevice::Append | QIODevice::Truncate | QIODevice::NewOnly)))
        return false;
    // Unbuffered: the bytes are in memory already, and readData can then take pos() as the
    // place to read from, which QIODevice's own read buffer would put ahead of it.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 TResourceStream::size() const {
    return bytes_.size();
}

qint64 TResourceStream::readData(char* data, qint64 maxSize) {
    const qint64 available = std::max<qint64>(bytes_.size() - pos(), 0);
    const qint64 count = std::min(maxSize, available);
    if (count > 0)
        std::memcpy(data, bytes_.constData() + pos(), static_cast<std::size_t>(count));
    return count;
}

qint64 TResourceStream::writeData(const char*, qint64) {
    return -1;
}

QString LoadResourceString(int id) {
    const QString path = ResourcePath(QString::number(id), QStringLiteral("STRING"));
    if (path.isEmpty())
        return {};
    return QString::fromUtf8(QResource(path).uncompressedData());
}
