// Reading text files: line ends, the end mark and read errors.
#include "runtime/TextFile.h"

#include "runtime/Exceptions.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <vector>

namespace {

std::vector<std::string> ReadLines(TextFile& file, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(file.ReadLine().Str());
    return lines;
}

TEST(TextFile, LinesEndWithCrLfOrALoneCr) {
    TempDir dir;
    TextFile file(dir.Write("f", "one\r\ntwo\rthree\nstill three\r\n\r\nrest"));
    EXPECT_EQ(ReadLines(file, 4),
              (std::vector<std::string>{"one", "two", "three\nstill three", ""}));
    EXPECT_EQ(file.ReadByte(), 'r');
}

TEST(TextFile, TheEndMarkEndsTheFileAnywhere) {
    TempDir dir;
    TextFile file(dir.Write("f", "line\x1A"
                                 "after\r\n"));
    EXPECT_EQ(file.ReadLine().View(), "line");
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.ReadByte(), 0x1A); // reading at the end gives the mark and stays there
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.ReadLine().View(), "");
}

TEST(TextFile, LongLinesYieldTheirFirst255Characters) {
    TempDir dir;
    TextFile file(dir.Write("f", std::string(300, 'a') + "\r\nnext\r\n"));
    EXPECT_EQ(file.ReadLine().View(), std::string(255, 'a'));
    EXPECT_EQ(file.ReadLine().View(), "next");
}

TEST(TextFile, BodyBytesAreReadAsTheyStand) {
    TempDir dir;
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != 0x1A)
            bytes.push_back(static_cast<char>(c));
    TextFile file(dir.Write("f", bytes));
    for (char expected : bytes)
        ASSERT_EQ(file.ReadByte(), static_cast<unsigned char>(expected));
    EXPECT_TRUE(file.Eof());
}

TEST(TextFile, AMissingFileIsFileNotFound) {
    TempDir dir;
    try {
        TextFile file(dir.Path() + "/missing");
        FAIL();
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 2);
        EXPECT_EQ(error.Message(), "File not found");
    }
}

} // namespace

namespace {

TEST(TextFile, BulkReadsStopAtTheEndMarkAndAtTheirLimit) {
    TempDir dir;
    // Past the header buffer, so that the bulk read goes to the file itself.
    const std::string before(300 * 1024, 'x');
    const std::string path = dir.Write("f", "head\r\n" + before + "\x1A" + std::string(1000, 'y'));
    {
        TextFile file(path);
        EXPECT_EQ(file.ReadLine().View(), "head");
        EXPECT_EQ(file.ReadBytes(1u << 30), before);
        EXPECT_TRUE(file.Eof());
        EXPECT_EQ(file.ReadBytes(10), "");
    }
    TextFile file(path);
    file.ReadLine();
    EXPECT_EQ(file.ReadBytes(100 * 1024), before.substr(0, 100 * 1024));
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.ReadByte(), 'x');
}

// The read system calls this process has made so far, as the kernel counts them.
long ReadCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}

TEST(TextFile, ABulkReadGoesFromTheFileStraightIntoItsDestination) {
    if (ReadCalls() < 0)
        GTEST_SKIP() << "no read counts in /proc/self/io";
    TempDir dir;
    const std::string body(2 * 1024 * 1024, 'x');
    const std::string path = dir.Write("f", "head\r\n" + body);
    TextFile file(path);
    EXPECT_EQ(file.ReadLine().View(), "head");
    std::string bytes(body.size(), '\0');
    const long before = ReadCalls();
    const std::size_t got =
        file.ReadBytesInto(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    const long calls = ReadCalls() - before;
    EXPECT_EQ(got, body.size());
    EXPECT_EQ(bytes, body);
    // One read for the body, and the few that reading /proc/self/io takes itself; a read
    // through the line buffer would take hundreds.
    EXPECT_LE(calls, 4);
    EXPECT_TRUE(file.Eof());
}

} // namespace
