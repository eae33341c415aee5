// The resources compiled into the program, found by type and name without regard to case.
#pragma once

#include "runtime/Exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The resource asked for is not there. Message "Resource %s not found", %s the name as asked.
class EResNotFound : public Exception {
public:
    explicit EResNotFound(const QString& name);
};

// The Qt resource path of the resource name of type type, or the empty text when there is
// none. Type and name match without regard to case: ("Logo", "JPEG") and ("LOGO", "jpeg") find
// the same picture. Resources lie at ":/resources/<Type>/<Name>"; the library
// glyphory_resources holds the program's own: JPEG Logo and Promo, ICON MainIcon and the string
// table (type STRING, named by number).
QString ResourcePath(const QString& name, const QString& type);

// A read-only stream on one resource's bytes, open for reading from the start on
// construction. Writing fails: write() gives -1 and the stream cannot be reopened for writing.
// Reading, seeking and Bytes() work as on any random-access device.
class TResourceStream : public QIODevice {
    Q_OBJECT

public:
    // Raises EResNotFound when there is no resource name of type type.
    TResourceStream(const QString& name, const QString& type);

    // The resource's whole content, whatever the stream's position. Shares the resource's
    // own memory where it is stored uncompressed.
    const QByteArray& Bytes() const noexcept { return bytes_; }

    // Only reading opens the stream: a mode with WriteOnly, Append or Truncate fails.
    bool open(OpenMode mode) override;
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray bytes_;
};

// The string resource number id: the UTF-8 text of the resource of type STRING named id in
// decimal, or the empty text when there is none. 65307 is the maker's web address.
QString LoadResourceString(int id);
