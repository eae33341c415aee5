#include "LexiconCache.h"

#include "runtime/Files.h"
#include "runtime/MemoryBlock.h"
#include "system/PrivateFolders.h"
#include "zqLexicon.h"
#include "zqLexiconImage.h"
#include "zqWordLists.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file's times come from a clock that steps in ticks (up to two seconds on some file
// systems): a change within the tick of the last one leaves them as they are. A file changed
// less than this long ago may change again unseen, so its image is not saved.
constexpr std::int64_t SettleNs = 2'000'000'000;

// The largest image a lexicon can have: the header's capacity has eight digits.
constexpr std::uint64_t MaxImageSize = LexiconImageHeaderSize + 99'999'999ULL * 8;

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::optional<TLexiconStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return TLexiconStamp{static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino),
                         static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim),
                         Nanoseconds(info.st_ctim)};
}

bool Settled(const TLexiconStamp& stamp) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::max(stamp.modifiedNs, stamp.changedNs) + SettleNs < Nanoseconds(now);
}

// One image per place of a lexicon, named by a hash of its full path: a file that changes or
// is replaced (a new version of the default lexicon, say) replaces its image rather than
// leaving the old one behind. Two places with the same hash only take turns; the stamp tells
// whose image it is.
std::string ImagePath(const std::string& folder, const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return {};
    std::uint64_t hash = 0xCBF29CE484222325ULL; // 64-bit FNV-1a
    for (const char* c = real.get(); *c != '\0'; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3ULL;
    char name[32];
    std::snprintf(name, sizeof name, "/lexicon-%016llx.img", static_cast<unsigned long long>(hash));
    return folder + name;
}

// A seal beside each image records the image file as this program left it: its inode, size
// and times. While they still hold, nothing has written to the image since, and its tree is
// sound as written; otherwise the image is read through and checked in full, and sealed anew
// when it passes. Reading a whole image is most of what a short search would cost.
std::string SealRecord(const struct stat& image) {
    return "glyphory-seal 1 " + std::to_string(image.st_ino) + " " + std::to_string(image.st_size) +
           " " + std::to_string(Nanoseconds(image.st_mtim)) + " " +
           std::to_string(Nanoseconds(image.st_ctim)) + "\n";
}

bool Sealed(const std::string& sealPath, const struct stat& image) {
    const int fd = ::open(sealPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string expected = SealRecord(image);
    char record[128];
    const ssize_t got = ::read(fd, record, sizeof record);
    ::close(fd);
    return got == static_cast<ssize_t>(expected.size()) &&
           expected.compare(0, expected.size(), record, expected.size()) == 0;
}

// Writes bytes to path through a file beside it and a rename, so that no reader ever sees
// half of them; with durable, the bytes reach the disk before the name does. Gives the open
// file's state after the rename, or nothing when any step failed.
std::optional<struct stat> Replace(const std::string& path, const std::string& bytes,
                                   bool durable) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    const bool done = WriteAll(fd, bytes) == 0 && (!durable || ::fsync(fd) == 0) &&
                      ::rename(temporary.c_str(), path.c_str()) == 0 && ::fstat(fd, &info) == 0;
    if (::close(fd) != 0 || !done) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return info;
}

// Only a regular file of the user's own is taken; the folder is the user's alone already, so
// this keeps out only what the user put there by hand.
bool LoadImage(TzqLexicon& lexicon, TWordLists& lists, const std::string& imagePath,
               const TLexiconStamp& stamp, const std::string& path) {
    const int fd = ::open(imagePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                        info.st_uid == ::geteuid() && info.st_size > 0 &&
                        static_cast<std::uint64_t>(info.st_size) <= MaxImageSize;
    const auto size = usable ? static_cast<std::size_t>(info.st_size) : 0;
    MemoryBlock image = usable ? MemoryBlock::MapFile(fd, size) : MemoryBlock();
    ::close(fd);
    const std::string sealPath = imagePath + ".seal";
    const bool sealed = usable && Sealed(sealPath, info);
    std::string_view appendix;
    if (!LoadLexiconImage(lexicon, std::move(image), size, stamp, path,
                          sealed ? TImageCheck::Header : TImageCheck::Full, &appendix) ||
        !lists.Take(appendix, lexicon, !sealed))
        return false;
    if (!sealed)
        Replace(sealPath, SealRecord(info), false);
    return true;
}

// The image goes to the disk before its name, and its seal after it: whatever a crash
// leaves, a sealed image is a whole one.
void SaveImage(const TzqLexicon& lexicon, TWordLists& lists, const std::string& imagePath,
               const TLexiconStamp& stamp) {
    lists.MakeFor(lexicon);
    if (const auto image = Replace(imagePath, LexiconImage(lexicon, stamp, lists.Bytes()), true))
        Replace(imagePath + ".seal", SealRecord(*image), false);
}

} // namespace

void LoadLexiconCached(TzqLexicon& lexicon, const std::string& path, TWordLists& lists) {
    lists.Clear();
    const auto stamp = StampOf(path);
    const std::string folder = stamp ? CacheFolder() : std::string();
    const std::string imagePath = folder.empty() ? folder : ImagePath(folder, path);
    if (imagePath.empty()) {
        lexicon.SetLexFileName(path);
        return;
    }
    if (LoadImage(lexicon, lists, imagePath, *stamp, path))
        return;
    lists.Clear();
    lexicon.SetLexFileName(path);
    if (lexicon.NodeCount() > 0 && Settled(*stamp) && StampOf(path) == stamp)
        SaveImage(lexicon, lists, imagePath, *stamp);
}
