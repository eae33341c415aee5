// The input/output errors carry their code and its text.
#include "runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Codes with a fixed text keep it, and any other code reads "I/O error" followed by its number, as
// 30 and 1 show.
TEST(EInOutError, TextsForTheKnownCodes) {
    const std::pair<int, const char*> rows[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {30, "I/O error 30"},
        {1, "I/O error 1"},
    };
    // Each code comes back unchanged from ErrorCode and picks its own text.
    for (const auto& [code, text] : rows) {
        const EInOutError error(code);
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_EQ(error.Message(), text);
    }
}

// Missing file, over-long name, too many open files, denied permission and a full disk become
// codes 2, 3, 4, 5 and 101.
TEST(EInOutError, SystemErrorsMapToTheirCodes) {
    EXPECT_EQ(EInOutError::FromErrno(ENOENT).ErrorCode(), 2);
    EXPECT_EQ(EInOutError::FromErrno(ENAMETOOLONG).ErrorCode(), 3);
    EXPECT_EQ(EInOutError::FromErrno(EMFILE).ErrorCode(), 4);
    EXPECT_EQ(EInOutError::FromErrno(EACCES).ErrorCode(), 5);
    EXPECT_EQ(EInOutError::FromErrno(ENOSPC).ErrorCode(), 101);
    // EIO shares its number with "access denied"; it must not say so.
    EXPECT_EQ(EInOutError::FromErrno(EIO).Message(), "I/O error 30");
}

} // namespace
