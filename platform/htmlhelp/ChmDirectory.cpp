#include "ChmDirectory.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file header ("ITSF") and the directory header ("ITSP") that follows it where the
// file header says, with the offsets of the fields read here.
constexpr std::size_t FileHeaderSize = 0x60;
constexpr std::size_t DirectoryOffsetAt = 0x48;
constexpr std::size_t DirectoryLengthAt = 0x50;
constexpr std::size_t DataOffsetAt = 0x58;
constexpr std::size_t DirectoryHeaderSize = 0x54;
constexpr std::size_t DirectoryHeaderLengthAt = 0x08;
constexpr std::size_t PageLengthAt = 0x10;
constexpr std::size_t IndexRootAt = 0x1c;
constexpr std::size_t ListingHeadAt = 0x20;
constexpr std::size_t PageCountAt = 0x28;

constexpr std::uint32_t MinPageLength = 64;
constexpr std::uint32_t MaxPageLength = 64 * 1024;
// chmlib gives up on an entry whose name is longer.
constexpr std::uint64_t MaxPathLength = 512;
constexpr std::size_t IndexHeaderSize = 8;
constexpr std::size_t ListingHeaderSize = 20;
constexpr std::size_t ListingNextAt = 16;
// Help files have an index of two or three levels; a deeper one is taken for a damaged one
// rather than walked.
constexpr int MaxIndexDepth = 32;

// The compression's control data, which chmlib reads as it opens a file, and the fields it
// divides by. chmlib divides by half the window size even when it found the data unusable.
constexpr std::string_view ControlDataPath = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr std::uint64_t MinControlDataLength = 0x18;
constexpr std::uint64_t MaxControlDataLength = 0x100;
// LZX windows span 32 KiB to 2 MiB; chmlib starts no decompressor for others and then uses it.
constexpr std::uint32_t MinWindow = 1u << 15;
constexpr std::uint32_t MaxWindow = 1u << 21;
// The reset table, whose block length chmlib divides by and allocates, cut to 32 bits.
constexpr std::string_view ResetTablePath =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";
constexpr std::uint64_t ResetTableLength = 0x28;
constexpr std::size_t ResetTableBlockLengthAt = 0x20;
constexpr std::uint64_t MaxBlockLength = MaxWindow;

std::uint64_t Little(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::int32_t Signed32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(bytes, at, 4)));
}

std::optional<std::string> ReadAt(int fd, std::uint64_t offset, std::uint64_t length) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX) || length > MaxPageLength)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    return bytes;
}

// chmlib compares names as C strings without regard to ASCII case (strcasecmp).
int CompareNames(std::string_view a, std::string_view b) {
    a = a.substr(0, a.find('\0'));
    b = b.substr(0, b.find('\0'));
    for (std::size_t i = 0;; ++i) {
        const int x = i < a.size() ? std::tolower(static_cast<unsigned char>(a[i])) : 0;
        const int y = i < b.size() ? std::tolower(static_cast<unsigned char>(b[i])) : 0;
        if (x != y || x == 0)
            return x - y;
    }
}

// One entry of a directory page: its name, then numbers (one for an index page: the page it
// leads to; three for a listing page: the section, the offset and the length).
struct TEntry {
    std::string_view name;
    std::uint64_t numbers[3] = {};
};

// The entries of a directory page whose header is headerSize bytes, read as chmlib reads
// them; nothing when one runs past the page's used part, where chmlib would read past its
// buffer. Numbers come in 7-bit groups, high group first.
std::optional<std::vector<TEntry>> Entries(std::string_view page, std::size_t headerSize,
                                           int numberCount) {
    const std::uint64_t free = Little(page, 4, 4);
    if (free > page.size() - headerSize)
        return std::nullopt;
    const std::size_t end = page.size() - static_cast<std::size_t>(free);
    std::size_t at = headerSize;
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
    std::vector<TEntry> entries;
    while (at < end) {
        TEntry entry;
        std::uint64_t length = 0;
        if (!number(length) || length > MaxPathLength || length > end - at)
            return std::nullopt;
        entry.name = page.substr(at, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length);
        for (int i = 0; i < numberCount; ++i)
            if (!number(entry.numbers[i]))
                return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

bool IsIndexPage(std::string_view page) {
    return page.substr(0, 4) == "PMGI";
}

bool IsListingPage(std::string_view page) {
    return page.substr(0, 4) == "PMGL";
}

class TDirectory {
public:
    TDirectory(int fd, std::uint64_t firstPage, std::uint32_t pageLength, std::uint32_t pages)
        : fd_(fd), firstPage_(firstPage), pageLength_(pageLength), pages_(pages) {}

    // Whether no index page reachable from root leads back to one on the way to it, and every
    // page reached is whole.
    bool IndexIsTree(std::int32_t root) {
        state_.assign(pages_, Unseen);
        return Visit(root, 0);
    }

    // Whether the listing pages from head, linked by their "next" fields, end, each whole. A
    // page that cannot be read or is no listing page ends them too: chmlib stops there.
    bool ListingEnds(std::int32_t head) const {
        for (std::uint32_t steps = 0; head != -1; ++steps) {
            if (steps > pages_)
                return false;
            const auto page = Page(head);
            if (!page || !IsListingPage(*page))
                return true;
            if (!Entries(*page, ListingHeaderSize, 3))
                return false;
            head = Signed32(*page, ListingNextAt);
        }
        return true;
    }

    // The listing entry for path as chmlib's look-up finds it from root: down the index pages
    // to a listing page, and there by name. Call on a directory whose index is a tree.
    std::optional<TEntry> Find(std::int32_t root, std::string_view path) {
        for (std::int32_t number = root; number != -1;) {
            const auto page = Page(number);
            if (!page)
                return std::nullopt;
            page_ = *page;
            if (IsListingPage(page_)) {
                const auto entries = Entries(page_, ListingHeaderSize, 3);
                if (!entries)
                    return std::nullopt;
                for (const TEntry& entry : *entries)
                    if (CompareNames(entry.name, path) == 0)
                        return entry;
                return std::nullopt;
            }
            if (!IsIndexPage(page_))
                return std::nullopt;
            number = NextIndexPage(path);
        }
        return std::nullopt;
    }

private:
    enum TState { Unseen, OnPath, Done };

    std::optional<std::string> Page(std::int32_t number) const {
        if (number < 0 || static_cast<std::uint32_t>(number) >= pages_)
            return std::nullopt;
        return ReadAt(fd_, firstPage_ + std::uint64_t{pageLength_} * std::uint32_t(number),
                      pageLength_);
    }

    // The page the index page held in page_ leads to for path: that of its last entry whose
    // name does not sort after path.
    std::int32_t NextIndexPage(std::string_view path) const {
        std::int32_t next = -1;
        const auto entries = Entries(page_, IndexHeaderSize, 1);
        if (!entries)
            return -1;
        for (const TEntry& entry : *entries) {
            if (CompareNames(entry.name, path) > 0)
                break;
            next = static_cast<std::int32_t>(entry.numbers[0]);
        }
        return next;
    }

    // A page that cannot be read ends the walk: chmlib gives up there.
    bool Visit(std::int32_t number, int depth) {
        if (number < 0 || static_cast<std::uint32_t>(number) >= pages_)
            return true;
        if (depth > MaxIndexDepth)
            return false;
        TState& state = state_[static_cast<std::size_t>(number)];
        if (state != Unseen)
            return state == Done;
        const auto page = Page(number);
        if (!page || !IsIndexPage(*page)) {
            state = Done;
            return !page || !IsListingPage(*page) || Entries(*page, ListingHeaderSize, 3);
        }
        const auto entries = Entries(*page, IndexHeaderSize, 1);
        if (!entries)
            return false;
        state = OnPath;
        for (const TEntry& entry : *entries)
            if (!Visit(static_cast<std::int32_t>(entry.numbers[0]), depth + 1))
                return false;
        state_[static_cast<std::size_t>(number)] = Done;
        return true;
    }

    int fd_;
    std::uint64_t firstPage_;
    std::uint32_t pageLength_;
    std::uint32_t pages_;
    std::vector<TState> state_;
    std::string page_;
};

// The bytes of an object of section 0, which lies uncompressed from dataAt on; nothing when
// the entry is of another section or its bytes are not all there.
std::optional<std::string> SectionZeroObject(int fd, std::uint64_t dataAt,
                                             const std::optional<TEntry>& entry) {
    if (!entry || entry->numbers[0] != 0 || entry->numbers[1] > UINT64_MAX - dataAt)
        return std::nullopt;
    return ReadAt(fd, dataAt + entry->numbers[1], entry->numbers[2]);
}

// Whether control data are what chmlib can use: "LZXC", version 1 or 2 (whose sizes count in
// 32 KiB units), a window that LZX supports, a reset interval that is a whole number of half
// windows, and at least one block between resets.
bool IsUsableControlData(const std::optional<std::string>& data) {
    if (!data || data->size() < MinControlDataLength || data->size() > MaxControlDataLength ||
        data->compare(4, 4, "LZXC") != 0)
        return false;
    const auto version = static_cast<std::uint32_t>(Little(*data, 8, 4));
    auto resetInterval = static_cast<std::uint32_t>(Little(*data, 12, 4));
    auto windowSize = static_cast<std::uint32_t>(Little(*data, 16, 4));
    if (version == 2) {
        resetInterval *= 0x8000;
        windowSize *= 0x8000;
    }
    const bool powerOfTwo = (windowSize & (windowSize - 1)) == 0;
    if (!powerOfTwo || windowSize < MinWindow || windowSize > MaxWindow || resetInterval == 0 ||
        resetInterval % (windowSize / 2) != 0)
        return false;
    // chmlib divides block numbers by the blocks between resets, worked out in 32 bits.
    const auto windowsPerReset = static_cast<std::uint32_t>(Little(*data, 20, 4));
    const std::uint32_t blocksPerReset = resetInterval / (windowSize / 2) * windowsPerReset;
    return blocksPerReset != 0;
}

// Whether a reset table has a block length of 1 byte to MaxBlockLength.
bool IsUsableResetTable(const std::optional<std::string>& table) {
    if (!table || table->size() < ResetTableLength)
        return false;
    const std::uint64_t blockLength = Little(*table, ResetTableBlockLengthAt, 8);
    return blockLength >= 1 && blockLength <= MaxBlockLength;
}

} // namespace

bool IsWalkableChmDirectory(int fd) {
    const auto file = ReadAt(fd, 0, FileHeaderSize);
    if (!file || file->compare(0, 4, "ITSF") != 0)
        return false;
    const std::uint64_t directoryAt = Little(*file, DirectoryOffsetAt, 8);
    // Version 3 names where the data begin; before, they follow the directory.
    const std::uint64_t dataAt = Little(*file, 4, 4) >= 3
                                     ? Little(*file, DataOffsetAt, 8)
                                     : directoryAt + Little(*file, DirectoryLengthAt, 8);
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
    if (!walk.IndexIsTree(root) || !walk.ListingEnds(head))
        return false;
    // Every help file is compressed; what describes the compression lies uncompressed, in
    // section 0.
    return IsUsableControlData(SectionZeroObject(fd, dataAt, walk.Find(root, ControlDataPath))) &&
           IsUsableResetTable(SectionZeroObject(fd, dataAt, walk.Find(root, ResetTablePath)));
}
