// A program started without standard input, output or error: nothing it opens takes their
// place, and using them fails as using a closed descriptor does.
#include "system/StandardDescriptors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child finds wrong, as its exit status.
enum Fault { None, InputOpen, InputReadable, OutputOpen, OutputWritable, Taken, ErrorMoved };

int CheckInChild() {
    struct stat before {};
    ::fstat(STDERR_FILENO, &before);
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    HoldClosedStandardDescriptors();
    char byte = 0;
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1)
        return InputOpen;
    if (::read(STDIN_FILENO, &byte, 1) != -1 || errno != EBADF)
        return InputReadable;
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1)
        return OutputOpen;
    if (::write(STDOUT_FILENO, "x", 1) != -1 || errno != EBADF)
        return OutputWritable;
    if (::open("/dev/null", O_RDONLY) <= STDERR_FILENO)
        return Taken;
    struct stat after {};
    ::fstat(STDERR_FILENO, &after);
    if (after.st_ino != before.st_ino || after.st_dev != before.st_dev)
        return ErrorMoved; // an open descriptor is left as it is
    return None;
}

TEST(StandardDescriptors, ClosedOnesAreHeldAndFailAsClosedOnesDo) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(CheckInChild());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), None);
}

} // namespace
