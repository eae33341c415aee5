#include "ChmArchive.h"

#include "ChmDirectory.h"
#include "system/FileDescriptor.h"

#include <chm_lib.h>

#include <algorithm>
#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t ContentsCode = 0;
constexpr std::uint16_t DefaultTopicCode = 2;
constexpr std::uint16_t TitleCode = 3;
std::uint16_t Word(std::string_view data, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      static_cast<unsigned char>(data[at + 1]) << 8);
}

std::string UpToNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

// Where needle begins in text at or after from, compared without regard to case.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    if (from > text.size())
        return std::string_view::npos;
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                   needle.begin(), needle.end(), same);
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

std::string Absolute(std::string path) {
    return path.starts_with('/') ? path : '/' + path;
}

// A regular file that is not empty: anything else is no help file, and a FIFO or a device
// would hold chmlib's blocking open and reads for as long as the other end likes.
bool IsHelpFileCandidate(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

// A name that opens the very file behind fd, for chmlib, which opens by name only: the
// descriptor's entry under /proc, so that what was checked is what chmlib reads. Without /proc
// the checked path itself, where a swap between the check and the open remains possible.
std::string ReopenName(int fd, const std::string& path) {
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    return ::access(own.c_str(), R_OK) == 0 ? own : path;
}

} // namespace

std::map<std::uint16_t, std::string> ParseSystemData(std::string_view data) {
    std::map<std::uint16_t, std::string> entries;
    // A version of four bytes, then entries of a code, a length and that many bytes.
    std::size_t at = 4;
    while (at + 4 <= data.size()) {
        const std::uint16_t code = Word(data, at);
        const std::size_t length = Word(data, at + 2);
        at += 4;
        if (length > data.size() - at)
            break;
        entries.emplace(code, UpToNul(data.substr(at, length)));
        at += length;
    }
    return entries;
}

std::optional<std::string> FirstContentsEntry(std::string_view contents) {
    const std::size_t name = FindNoCase(contents, "name=\"Local\"");
    if (name == std::string_view::npos)
        return std::nullopt;
    const std::string_view valueKey = "value=\"";
    const std::size_t value = FindNoCase(contents, valueKey, name);
    if (value == std::string_view::npos)
        return std::nullopt;
    const std::size_t begin = value + valueKey.size();
    const std::size_t end = contents.find('"', begin);
    if (end == std::string_view::npos || end == begin)
        return std::nullopt;
    return std::string(contents.substr(begin, end - begin));
}

std::unique_ptr<TChmArchive> TChmArchive::Open(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0 || !IsHelpFileCandidate(fd.Get()) || !IsWalkableChmDirectory(fd.Get()))
        return nullptr;
    chmFile* file = chm_open(ReopenName(fd.Get(), path).c_str());
    if (file == nullptr)
        return nullptr;
    return std::unique_ptr<TChmArchive>(new TChmArchive(file));
}

TChmArchive::TChmArchive(chmFile* file) : file_(file) {
    if (const std::optional<std::string> system = Read("/#SYSTEM"))
        system_ = ParseSystemData(*system);
}

TChmArchive::~TChmArchive() {
    chm_close(file_);
}

std::optional<std::string> TChmArchive::Read(const std::string& path, std::size_t limit,
                                             TLongObject longer) const {
    chmUnitInfo unit{};
    if (chm_resolve_object(file_, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > limit && longer == TLongObject::Refuse)
        return std::nullopt;
    const LONGUINT64 wanted = std::min<LONGUINT64>(unit.length, limit);
    std::string bytes(static_cast<std::size_t>(wanted), '\0');
    LONGUINT64 done = 0;
    while (done < wanted) {
        const LONGINT64 got =
            chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()) + done,
                                done, static_cast<LONGINT64>(wanted - done));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<LONGUINT64>(got);
    }
    return bytes;
}

std::string TChmArchive::DefaultTopic() const {
    if (const auto topic = system_.find(DefaultTopicCode);
        topic != system_.end() && !topic->second.empty())
        return Absolute(topic->second);
    if (const std::optional<std::string> contents = ContentsFile())
        if (const std::optional<std::string> first = FirstContentsEntry(*contents))
            return Absolute(*first);
    return "/index.htm";
}

std::string TChmArchive::Title() const {
    const auto title = system_.find(TitleCode);
    return title == system_.end() ? std::string() : title->second;
}

std::optional<std::string> TChmArchive::ContentsFile() const {
    const auto name = system_.find(ContentsCode);
    if (name == system_.end() || name->second.empty())
        return std::nullopt;
    return Read(Absolute(name->second));
}
