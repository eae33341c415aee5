#include "ChmDirectory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file header ("ITSF") and the directory header ("ITSP") that follows it where the
// file header says, with the offsets of the fields read here.
constexpr std::size_t FileHeaderSize = 0x58;
constexpr std::size_t DirectoryOffsetAt = 0x48;
constexpr std::size_t DirectoryHeaderSize = 0x54;
constexpr std::size_t DirectoryHeaderLengthAt = 0x08;
constexpr std::size_t PageLengthAt = 0x10;
constexpr std::size_t IndexRootAt = 0x1c;
constexpr std::size_t ListingHeadAt = 0x20;
constexpr std::size_t PageCountAt = 0x28;

constexpr std::uint32_t MinPageLength = 64;
constexpr std::uint32_t MaxPageLength = 64 * 1024;
// chmlib gives up on an index entry whose name is longer.
constexpr std::uint64_t MaxPathLength = 512;
constexpr std::size_t IndexHeaderSize = 8;
constexpr std::size_t ListingNextAt = 16;
// Help files have an index of two or three levels; a deeper one is taken for a damaged one
// rather than walked.
constexpr int MaxIndexDepth = 32;

std::uint64_t Little(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::int32_t Signed32(const std::string& bytes, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(bytes, at, 4)));
}

std::optional<std::string> ReadAt(int fd, std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
        ::pread(fd, bytes.data(), length, static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(length))
        return std::nullopt;
    return bytes;
}

class TDirectory {
public:
    TDirectory(int fd, std::uint64_t firstPage, std::uint32_t pageLength, std::uint32_t pages)
        : fd_(fd), firstPage_(firstPage), pageLength_(pageLength), pages_(pages) {}

    // Whether no index page reachable from root leads back to one on the way to it.
    bool IndexIsTree(std::int32_t root) {
        state_.assign(pages_, Unseen);
        return Visit(root, 0);
    }

    // Whether the listing pages from head, linked by their "next" fields, end. A page that
    // cannot be read or is no listing page ends them too: chmlib stops there.
    bool ListingEnds(std::int32_t head) const {
        for (std::uint32_t steps = 0; head != -1; ++steps) {
            if (steps > pages_)
                return false;
            const auto page = Page(head);
            if (!page || page->compare(0, 4, "PMGL") != 0)
                return true;
            head = Signed32(*page, ListingNextAt);
        }
        return true;
    }

private:
    enum TState { Unseen, OnPath, Done };

    std::optional<std::string> Page(std::int32_t number) const {
        if (number < 0 || static_cast<std::uint32_t>(number) >= pages_)
            return std::nullopt;
        return ReadAt(fd_, firstPage_ + std::uint64_t{pageLength_} * std::uint32_t(number),
                      pageLength_);
    }

    // A page that is no index page ends the walk: chmlib reads it as a listing or gives up.
    bool Visit(std::int32_t number, int depth) {
        if (number < 0 || static_cast<std::uint32_t>(number) >= pages_)
            return true;
        if (depth > MaxIndexDepth)
            return false;
        TState& state = state_[static_cast<std::size_t>(number)];
        if (state != Unseen)
            return state == Done;
        const auto page = Page(number);
        if (!page || page->compare(0, 4, "PMGI") != 0) {
            state = Done;
            return true;
        }
        state = OnPath;
        for (const std::int32_t child : Children(*page))
            if (!Visit(child, depth + 1))
                return false;
        state_[static_cast<std::size_t>(number)] = Done;
        return true;
    }

    // The pages an index page's entries name, read as chmlib reads them: a name length, the
    // name and a page number per entry, each number in 7-bit groups, high group first.
    std::vector<std::int32_t> Children(const std::string& page) const {
        std::vector<std::int32_t> children;
        const std::uint64_t free = Little(page, 4, 4);
        if (free > pageLength_ - IndexHeaderSize)
            return children;
        const std::size_t end = pageLength_ - static_cast<std::size_t>(free);
        std::size_t at = IndexHeaderSize;
        const auto number = [&](std::uint64_t& value) {
            value = 0;
            while (at < end) {
                const auto byte = static_cast<unsigned char>(page[at++]);
                value = value << 7 | (byte & 0x7f);
                if ((byte & 0x80) == 0)
                    return true;
            }
            return false;
        };
        std::uint64_t length = 0;
        std::uint64_t child = 0;
        while (at < end && number(length) && length <= MaxPathLength && length <= end - at) {
            at += static_cast<std::size_t>(length);
            if (!number(child))
                break;
            children.push_back(static_cast<std::int32_t>(child));
        }
        return children;
    }

    int fd_;
    std::uint64_t firstPage_;
    std::uint32_t pageLength_;
    std::uint32_t pages_;
    std::vector<TState> state_;
};

} // namespace

bool IsWalkableChmDirectory(int fd) {
    const auto file = ReadAt(fd, 0, FileHeaderSize);
    if (!file || file->compare(0, 4, "ITSF") != 0)
        return false;
    const std::uint64_t directoryAt = Little(*file, DirectoryOffsetAt, 8);
    const auto directory = ReadAt(fd, directoryAt, DirectoryHeaderSize);
    if (!directory || directory->compare(0, 4, "ITSP") != 0)
        return false;
    const auto pageLength = static_cast<std::uint32_t>(Little(*directory, PageLengthAt, 4));
    if (pageLength < MinPageLength || pageLength > MaxPageLength)
        return false;
    const std::uint64_t firstPage = directoryAt + Little(*directory, DirectoryHeaderLengthAt, 4);
    // Page numbers past the file's end name nothing chmlib can read; the count in the header
    // is no help (chmcmd writes 0xFFFFFFFF).
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t fit = size > firstPage ? (size - firstPage) / pageLength : 0;
    const auto pages = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(fit, Little(*directory, PageCountAt, 4)));
    TDirectory walk(fd, firstPage, pageLength, pages);
    const std::int32_t head = Signed32(*directory, ListingHeadAt);
    std::int32_t root = Signed32(*directory, IndexRootAt);
    // As chmlib does: without index pages the look-up starts at the first listing page.
    if (root <= -1)
        root = head;
    return walk.IndexIsTree(root) && walk.ListingEnds(head);
}
