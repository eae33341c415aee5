// What the help browser shows for each thing a page asks for: the pages, style sheets and
// pictures of one help file, and nothing from anywhere else.
#pragma once

#include <QUrl>
#include <QVariant>

#include <cstddef>
#include <optional>
#include <string>

class TChmArchive;

// Answers the resource requests of a help window from its help file alone. Every object is
// named by a URL "chm:/path"; any other URL (a file on the disk, the web, a data: URL, a path
// that is not there) gets an empty answer of the kind asked for, never a null one, so that Qt
// has no reason to go looking on the disk itself. The archive must outlive this object.
class THelpResources {
public:
    // The largest picture, in pixels on each side, shown at its own size; a larger one is
    // shown scaled down to fit. A few bytes of a compressed picture can claim any size.
    static constexpr int MaxPictureSide = 4096;
    // The most of a page or a style sheet that is read: Qt lays out a megabyte of text in one
    // to two seconds, and the program waits while it does. Help pages are a few kilobytes.
    static constexpr std::size_t MaxPageBytes = 1u << 20;

    explicit THelpResources(const TChmArchive& archive);

    // The URL of the object at path inside the help file ("/index.htm").
    static QUrl Url(const std::string& path);
    // The path inside the help file that an absolute URL names, or nothing when it names none.
    static std::optional<std::string> ArchivePath(const QUrl& url);

    // Whether url names an object of the help file.
    bool Has(const QUrl& url) const;

    // The resource of type (a QTextDocument::ResourceType) at the absolute url:
    // - a page: its bytes as a QByteArray, its first MaxPageBytes when longer;
    // - a style sheet: its text as a QString, its first MaxPageBytes when longer;
    // - a picture: a QImage, scaled down to MaxPictureSide; a picture that is missing, longer
    //   than TChmArchive::MaxObjectBytes or cannot be decoded is one transparent pixel;
    // - anything else, and whatever the help file does not hold: an empty value of that kind.
    QVariant Load(int type, const QUrl& url) const;

private:
    QVariant Picture(const std::optional<std::string>& path) const;

    const TChmArchive& archive_;
};
