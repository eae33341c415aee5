// A mapped file cut short under its reader: the guarded mapping reads as zeros and says it was
// lost; any other SIGBUS still ends the process.
#include "system/MappingGuard.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t Pages = 3;

// A file of three pages of 'x', mapped whole.
class Mapped {
public:
    explicit Mapped(const TempDir& dir, const std::string& name)
        : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
          path_(dir.Write(name, std::string(Pages * page_, 'x'))) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        data_ = static_cast<const volatile char*>(
            ::mmap(nullptr, Size(), PROT_READ, MAP_PRIVATE, fd, 0));
        ::close(fd);
    }
    ~Mapped() { ::munmap(const_cast<char*>(data_), Size()); }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;

    std::size_t Size() const { return Pages * page_; }
    const volatile char* Data() const { return data_; }
    char Page(std::size_t page) const { return data_[page * page_]; }
    void CutToOnePage() const {
        ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(page_)), 0);
    }

private:
    std::size_t page_;
    std::string path_;
    const volatile char* data_;
};

TEST(MappingGuardTest, AReadPastTheEndOfACutFileGivesZerosAndTellsTheMappingWasLost) {
    const TempDir dir;
    const Mapped file(dir, "image");
    const TMappingGuard guard(const_cast<const char*>(file.Data()), file.Size());
    ASSERT_TRUE(guard.Guarding());
    EXPECT_EQ(file.Page(2), 'x');
    EXPECT_FALSE(guard.Lost());

    file.CutToOnePage();
    EXPECT_EQ(file.Page(2), '\0');
    EXPECT_TRUE(guard.Lost());
    // The whole mapping went, the page the file still has as well: what was read of it
    // belongs to a state of the file that is gone.
    EXPECT_EQ(file.Page(0), '\0');
}

// Killed by the signal, or ended by the handler that was there before the guards (a
// sanitizer's, which reports the fault).
bool EndedByBusError(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
           (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

TEST(MappingGuardTest, ABusErrorOutsideTheGuardedMappingsStillEndsTheProcess) {
    const TempDir dir;
    const Mapped guarded(dir, "guarded");
    const TMappingGuard guard(const_cast<const char*>(guarded.Data()), guarded.Size());
    {
        const Mapped other(dir, "other");
        other.CutToOnePage();
        EXPECT_EXIT(static_cast<void>(other.Page(2)), EndedByBusError, "");
    }
    {
        // A guard that ended guards nothing, though its pages are still mapped.
        const Mapped ended(dir, "ended");
        TMappingGuard{const_cast<const char*>(ended.Data()), ended.Size()};
        ended.CutToOnePage();
        EXPECT_EXIT(static_cast<void>(ended.Page(2)), EndedByBusError, "");
    }
    EXPECT_FALSE(guard.Lost());
}

} // namespace
