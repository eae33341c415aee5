// glyphory-find's output buffer: its own bytes and views of others', written in order, whole,
// through a pipe that takes them a piece at a time.
#include "OutputBuffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Everything written to a pipe by write(fd), read by another thread as it comes.
std::string ThroughPipe(const std::function<bool(int)>& write) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::string read;
    std::thread reader([&] {
        char chunk[1000]; // smaller than the pieces, so that writes stall and resume
        for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
            read.append(chunk, static_cast<std::size_t>(got));
    });
    EXPECT_TRUE(write(ends[1]));
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    return read;
}

std::string Filled(std::size_t size, char first) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(first + static_cast<char>(i % 23));
    return text;
}

TEST(OutputBuffer, WritesItsBytesAndViewsInOrderAndWhole) {
    const std::string big = Filled(300000, 'a'); // far more than a pipe holds
    const std::string small = "short view\n";
    const std::string other = Filled(70000, 'A');
    OutputBuffer out;
    std::string expected;
    for (int round = 0; round < 2; ++round) { // the second on the cleared buffer
        out.Append("head\n");
        out.AppendView(big);
        out.Append("between\n");
        out.AppendView(small);
        out.AppendView(other);
        char* at = out.Reserve(5);
        std::memcpy(at, "tail\n", 5);
        out.Commit(at + 5);
        expected = "head\n" + big + "between\n" + small + other + "tail\n";
        EXPECT_EQ(out.Size(), expected.size());
        EXPECT_TRUE(out.HoldsViews());
        EXPECT_EQ(ThroughPipe([&](int fd) { return out.WriteTo(fd); }), expected);
        EXPECT_EQ(out.Size(), 0u);
        EXPECT_FALSE(out.HoldsViews());
    }
    // More views than one write takes.
    const std::string page = Filled(4096, 'k');
    expected.clear();
    for (int i = 0; i < 1500; ++i) {
        out.AppendView(page);
        out.Append(i % 2 == 0 ? "," : ";");
        expected += page + (i % 2 == 0 ? "," : ";");
    }
    EXPECT_EQ(ThroughPipe([&](int fd) { return out.WriteTo(fd); }), expected);
    // Own bytes alone, grown well past their first block.
    const std::string many = Filled(200000, '0');
    out.Append(many);
    EXPECT_FALSE(out.HoldsViews());
    EXPECT_EQ(ThroughPipe([&](int fd) { return out.WriteTo(fd); }), many);
}

TEST(OutputBuffer, AFailedWriteSaysWhy) {
    OutputBuffer out;
    out.Append("lost\n");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ::close(ends[1]);
    errno = 0;
    EXPECT_FALSE(out.WriteTo(ends[1]));
    EXPECT_EQ(errno, EBADF);
}

} // namespace
