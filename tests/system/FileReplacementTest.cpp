// Files replaced whole, the descriptor owner and the retry of interrupted calls: what the
// cache and glyphory-lexc build their writes on.
#include "system/FileDescriptor.h"
#include "system/FileReplacement.h"
#include "system/RetryOnInterrupt.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(FileReplacementTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const TempDir dir;
    const std::string target = dir.Write("target", "old contents");
    for (const bool durable : {true, false}) {
        const auto state = ReplaceFile(target, durable ? "durable" : "not durable", durable);
        ASSERT_TRUE(state.has_value());
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(state->inode, info.st_ino);
        EXPECT_EQ(state->size, static_cast<std::uint64_t>(info.st_size));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(TempDir::Read(target), durable ? "durable" : "not durable");
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"target"});
    }
}

TEST(FileReplacementTest, AFailedReplacementKeepsTheOldFileAndRemovesItsTemporary) {
    const TempDir dir;
    // A folder that is not empty cannot be renamed over.
    std::filesystem::create_directories(dir.Path() + "/target/inside");
    {
        TFileReplacement replacement;
        ASSERT_EQ(replacement.Begin(dir.Path() + "/target"), 0);
        EXPECT_EQ(FilesIn(dir.Path()).size(), 2u);
        const auto failure = replacement.Commit("new", true);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->step, TFileReplacement::TStep::Rename);
    }
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"target"});
    EXPECT_FALSE(ReplaceFile(dir.Path() + "/target", "new", false).has_value());
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"target"});

    TFileReplacement nowhere;
    EXPECT_EQ(nowhere.Begin(dir.Path() + "/missing/target"), ENOENT);
}

TEST(FileReplacementTest, ATemporaryFileNamesTheProcessThatMadeIt) {
    const TempDir dir;
    TFileReplacement replacement;
    ASSERT_EQ(replacement.Begin(dir.Path() + "/lexicon.img"), 0);
    const std::string name = std::filesystem::path(replacement.Temporary()).filename();
    EXPECT_EQ(TemporaryFileMaker(name), ::getpid()) << name;

    for (const char* other :
         {"lexicon.img", "lexicon.img.seal", "x.tmp-abc-ABCDEF", "x.tmp--ABCDEF", "x.tmp-12-ABCDE",
          "x.tmp-0-ABCDEF", "x.tmp-12+ABCDEF", "x.tmp-99999999999999999999-ABCDEF"}) {
        EXPECT_EQ(TemporaryFileMaker(other), std::nullopt) << other;
    }
    EXPECT_EQ(TemporaryFileMaker("x.tmp-12-ABCDEF"), 12);
}

TEST(FileDescriptorTest, OneOwnerClosesTheDescriptorOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int readEnd = ends[0];
    {
        FileDescriptor first(readEnd);
        FileDescriptor second(std::move(first));
        EXPECT_FALSE(first.Valid());
        EXPECT_EQ(second.Get(), readEnd);
        FileDescriptor third;
        third = std::move(second);
        EXPECT_TRUE(IsOpen(readEnd));
    }
    EXPECT_FALSE(IsOpen(readEnd));

    FileDescriptor writeEnd(ends[1]);
    EXPECT_EQ(writeEnd.Close(), 0);
    EXPECT_FALSE(IsOpen(ends[1]));
    EXPECT_EQ(writeEnd.Close(), 0); // nothing left to close
    const int released = FileDescriptor(::dup(STDERR_FILENO)).Release();
    EXPECT_TRUE(IsOpen(released));
    ::close(released);
}

TEST(RetryOnInterruptTest, RepeatsOnlyCallsThatWereInterrupted) {
    struct Case {
        int failures;
        int error;
        int calls;
        int result;
    };
    for (const Case& c : {Case{0, 0, 1, 7}, Case{3, EINTR, 4, 7}, Case{1, EAGAIN, 1, -1}}) {
        int calls = 0;
        const int result = RetryOnInterrupt([&] {
            if (calls++ < c.failures) {
                errno = c.error;
                return -1;
            }
            return 7;
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(result, c.result);
    }
}

} // namespace
