// The memory streams: BMallocIO grows with writes, BMemoryIO stays within its buffer.
#include <Errors.h>
#include <MallocIO.h>
#include <MemoryIO.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Exercises the two memory streams through the BPositionIO interface they share: one owns a buffer
// that grows, the other works in the caller's memory and never leaves it. This helper returns a
// stream's whole contents with ReadAt, for comparing bytes, zeros included. The seek table runs
// each case on both streams, and the last test checks the calls that turn short transfers into
// errors.
std::string Contents(BPositionIO& io)
{
    off_t size = 0;
    EXPECT_EQ(io.GetSize(&size), B_OK);
    std::string bytes(size_t(size), '\0');
    if (size > 0) {
        EXPECT_EQ(io.ReadAt(0, bytes.data(), bytes.size()), ssize_t(size));
    }
    return bytes;
}

TEST(MallocIOTest, WritesGrowTheBufferAndMoveThePosition)
{
    BMallocIO io;
    // Neither 5 nor 11 is a multiple of 3, so BufferLength has to report the bytes written, not a
    // size rounded up to blocks.
    io.SetBlockSize(3);
    EXPECT_EQ(io.Write("hello", 5), 5);
    EXPECT_EQ(io.Write(" world", 6), 6);
    EXPECT_EQ(io.Position(), 11);
    EXPECT_EQ(io.BufferLength(), 11u);
    EXPECT_EQ(std::string(static_cast<const char*>(io.Buffer()), io.BufferLength()), "hello world");
}

TEST(MallocIOTest, WritingPastTheEndFillsTheGapWithZeros)
{
    BMallocIO io;
    io.Write("ab", 2);
    // The data ends at 2, so writing at 5 must fill bytes 2 to 4 with zeros. The expected string
    // is given its length because it would otherwise end at the first zero.
    EXPECT_EQ(io.WriteAt(5, "c", 1), 1);
    EXPECT_EQ(Contents(io), std::string("ab\0\0\0c", 6));
    // WriteAt leaves the position alone.
    EXPECT_EQ(io.Position(), 2);
}

TEST(MallocIOTest, SetSizeTruncatesAndExtends)
{
    BMallocIO io;
    io.Write("abcdef", 6);
    EXPECT_EQ(io.SetSize(3), B_OK);
    EXPECT_EQ(Contents(io), "abc");
    // Growing again must not bring back the "de" cut off before; the new bytes read as zeros.
    EXPECT_EQ(io.SetSize(5), B_OK);
    EXPECT_EQ(Contents(io), std::string("abc\0\0", 5));
    EXPECT_EQ(io.SetSize(-1), B_BAD_VALUE);
}

TEST(MallocIOTest, HugeWritePositionsAreRefused)
{
    BMallocIO io;
    // The end of this write, INT64_MAX - 2 + 4, does not fit in a signed 64-bit offset, so it has
    // to be refused with nothing allocated to the length.
    EXPECT_LT(io.WriteAt(INT64_MAX - 2, "abcd", 4), 0);
    EXPECT_EQ(io.BufferLength(), 0u);
}

struct SeekCase
{
    off_t start;
    off_t offset;
    uint32 mode;
    off_t expected; // a negative value: the error
};

void PrintTo(const SeekCase& c, std::ostream* out)
{
    *out << "from " << c.start << " by " << c.offset << " mode " << c.mode;
}

class SeekTest : public testing::TestWithParam<SeekCase>
{
};

// Both memory streams share the seek rules; a 10-byte stream is seeked from a start position.
TEST_P(SeekTest, LandsWhereTheModeSays)
{
    const SeekCase& c = GetParam();
    // Nine digits and the closing zero make up the 10 bytes.
    char buffer[10] = "012345678";
    BMallocIO grown;
    grown.Write(buffer, 10);
    BMemoryIO fixed(buffer, 10);
    for (BPositionIO* io : {static_cast<BPositionIO*>(&grown), static_cast<BPositionIO*>(&fixed)}) {
        io->Seek(c.start, SEEK_SET);
        EXPECT_EQ(io->Seek(c.offset, c.mode), c.expected);
        // A refused seek must leave the position where it started.
        EXPECT_EQ(io->Position(), c.expected >= 0 ? c.expected : c.start);
    }
}

// Seeking past the end is allowed, 10 + 5 = 15, but landing before the start is not: 4 - 5 and 10
// - 11 both give -1.
INSTANTIATE_TEST_SUITE_P(Modes, SeekTest,
    testing::Values(SeekCase {4, 2, SEEK_SET, 2}, SeekCase {4, 2, SEEK_CUR, 6}, SeekCase {4, -3, SEEK_END, 7},
        SeekCase {4, 5, SEEK_END, 15}, SeekCase {4, -5, SEEK_CUR, B_BAD_VALUE},
        SeekCase {4, -11, SEEK_END, B_BAD_VALUE}, SeekCase {4, 0, 99, B_BAD_VALUE}));

TEST(MemoryIOTest, ReadsStopAtTheEnd)
{
    const char data[] = "abcdef";
    // The cast to const void* selects the read-only constructor; a cast to void*, as in the tests
    // below, gives a writable stream.
    BMemoryIO io(static_cast<const void*>(data), 6);
    char buffer[8] = {};
    io.Seek(4, SEEK_SET);
    EXPECT_EQ(io.Read(buffer, 8), 2);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(io.Read(buffer, 8), 0);
    // A position beyond the end is simply the end of the data, while a negative one is an error.
    EXPECT_EQ(io.ReadAt(100, buffer, 1), 0);
    EXPECT_EQ(io.ReadAt(-1, buffer, 1), B_BAD_VALUE);
}

TEST(MemoryIOTest, ConstBufferIsReadOnly)
{
    const char data[] = "abc";
    BMemoryIO io(static_cast<const void*>(data), 3);
    EXPECT_EQ(io.Write("x", 1), B_NOT_ALLOWED);
    EXPECT_EQ(io.SetSize(1), B_NOT_ALLOWED);
    EXPECT_STREQ(data, "abc");
}

TEST(MemoryIOTest, WritesNeverPassTheBuffer)
{
    char data[4] = {'a', 'b', 'c', 'd'};
    BMemoryIO io(static_cast<void*>(data), 4);
    io.Seek(2, SEEK_SET);
    // Only two bytes fit from position 2, so the write is cut short; at the very end it returns 0,
    // not an error.
    EXPECT_EQ(io.Write("XYZ", 3), 2);
    EXPECT_EQ(io.Write("Q", 1), 0);
    EXPECT_EQ(std::string(data, 4), "abXY");
    EXPECT_EQ(io.SetSize(5), B_BAD_VALUE);
    EXPECT_EQ(io.SetSize(1), B_OK);
    EXPECT_EQ(Contents(io), "a");
}

TEST(DataIOTest, ExactlyReportsShortTransfers)
{
    char data[4] = {'a', 'b', 'c', 'd'};
    BMemoryIO io(static_cast<void*>(data), 4);
    char buffer[8];
    size_t moved = 0;
    EXPECT_EQ(io.ReadExactly(buffer, 3, &moved), B_OK);
    EXPECT_EQ(moved, 3u);
    // Three of the four bytes are consumed, so the second read gets one and reports that count
    // along with the error.
    EXPECT_EQ(io.ReadExactly(buffer, 3, &moved), B_PARTIAL_READ);
    EXPECT_EQ(moved, 1u);
    // The part that fits is still written: "xy" lands at 2 and 3, giving "abxy" below.
    EXPECT_EQ(io.WriteAtExactly(2, "xyz", 3, &moved), B_PARTIAL_WRITE);
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(io.ReadAtExactly(0, buffer, 4), B_OK);
    EXPECT_EQ(std::string(buffer, 4), "abxy");
}

} // namespace
