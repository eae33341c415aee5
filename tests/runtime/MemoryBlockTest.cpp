// Memory straight from the system: blocks, and the allocator that hands big ones to containers.
#include "runtime/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(MemoryBlock, IsZeroFilledWholeAndWritable) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{5000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        MemoryBlock block(size);
        ASSERT_TRUE(block);
        ASSERT_GE(block.Size(), size);
        auto* bytes = static_cast<unsigned char*>(block.Data());
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[size - 1], 0);
        bytes[size - 1] = 1;
    }
    EXPECT_FALSE(MemoryBlock(0));
}

// Containers grow through small blocks into big ones and back; each move keeps what they hold,
// and each block goes back the way it came (a wrong size would unmap a neighbour's pages).
TEST(BigBlockAllocator, ServesContainersOfAnySize) {
    std::vector<std::uint32_t, BigBlockAllocator<std::uint32_t>> numbers;
    std::basic_string<char16_t, std::char_traits<char16_t>, BigBlockAllocator<char16_t>> text;
    for (std::uint32_t i = 0; i < 1'500'000; ++i) {
        numbers.push_back(i);
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    }
    numbers.resize(1000);
    numbers.shrink_to_fit();
    text.resize(70'000);
    text.shrink_to_fit();
    for (std::uint32_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], i);
    for (std::size_t i = 0; i < text.size(); ++i)
        ASSERT_EQ(text[i], static_cast<char16_t>(u'a' + i % 26));
}

} // namespace
