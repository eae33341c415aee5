// Reading a compiled HTML help file (.chm) with chmlib.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct chmFile;

// The entries of a help file's system data (its #SYSTEM object) by code, each as its bytes up
// to the first NUL: 0 names the contents file, 2 the default topic, 3 the title. A damaged
// entry ends the reading; the entries before it stand.
std::map<std::uint16_t, std::string> ParseSystemData(std::string_view data);

// The "Local" value of the first entry of a contents file (.hhc), or nothing when it has none.
std::optional<std::string> FirstContentsEntry(std::string_view contents);

// What Read does with an object longer than its limit.
enum class TLongObject {
    Refuse, // gives nothing: a picture cut short shows nothing useful
    Cut,    // gives its first bytes up to the limit: a page shows what fits
};

// One open help file. Paths inside it are absolute ("/index.htm") and match in any case.
class TChmArchive {
public:
    // The most bytes one object (a page, a picture, a style sheet) may take. A help file is
    // outside data: an object may claim any length, and a page of tens of megabytes would
    // hold the program for minutes.
    static constexpr std::size_t MaxObjectBytes = 4u << 20;

    // The file at path, or null when it is missing, is no regular file (a FIFO, a device or a
    // folder: opened without waiting and refused), cannot be read, is no help file or has a
    // directory that chmlib could not walk safely (ChmDirectory.h). What was checked is what
    // chmlib reads: it opens the checked descriptor again, by its name under /proc.
    static std::unique_ptr<TChmArchive> Open(const std::string& path);
    ~TChmArchive();
    TChmArchive(const TChmArchive&) = delete;
    TChmArchive& operator=(const TChmArchive&) = delete;

    // The bytes of the object at path, at most limit of them; an object that is longer is
    // refused or cut as longer says. Nothing when the file has no such object or the bytes
    // wanted cannot be read.
    std::optional<std::string> Read(const std::string& path, std::size_t limit = MaxObjectBytes,
                                    TLongObject longer = TLongObject::Refuse) const;

    // The page to show first, as an absolute path: the system data's default topic, else the
    // first entry of the contents, else "/index.htm".
    std::string DefaultTopic() const;
    // The file's title from its system data; empty when it has none.
    std::string Title() const;

private:
    explicit TChmArchive(chmFile* file);
    std::optional<std::string> ContentsFile() const;

    chmFile* file_;
    std::map<std::uint16_t, std::string> system_;
};
