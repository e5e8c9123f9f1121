// PixelMemory: zeroed, writable to its last byte and moved, from the heap, from a mapping of
// its own and from huge pages, also where a block given back is taken again.
#include "PixelMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

class PixelMemorySizes : public testing::TestWithParam<size_t>
{
};

TEST_P(PixelMemorySizes, IsZeroedWritableAndMoved)
{
    const size_t length = GetParam();
    raster::PixelMemory memory(length);
    ASSERT_TRUE(memory);
    uint8_t* bytes = memory.get();
    EXPECT_TRUE(std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0; }));
    memset(bytes, 0xA5, length);

    raster::PixelMemory moved(std::move(memory));
    EXPECT_FALSE(memory);
    ASSERT_EQ(moved.get(), bytes);
    EXPECT_EQ(moved.get()[0], 0xA5);
    EXPECT_EQ(moved.get()[length - 1], 0xA5);

    raster::PixelMemory other(64);
    other = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(other.get(), bytes);
    other.reset();
    EXPECT_FALSE(other);

    // A block of the same size after it, which may be the one given back, is zeroed too.
    raster::PixelMemory again(length);
    ASSERT_TRUE(again);
    EXPECT_TRUE(std::all_of(again.get(), again.get() + length, [](uint8_t b) { return b == 0; }));
}

// Heap blocks, a block mapped on its own, and blocks in huge pages: the window's back buffer,
// the drawing's picture, and one of several huge pages.
INSTANTIATE_TEST_SUITE_P(Roads, PixelMemorySizes,
    testing::Values(size_t(1), size_t(4000), size_t(300) << 10, size_t(601 * 531 * 4), size_t(500 * 503 * 4),
        (size_t(5) << 20) + 3));

} // namespace
