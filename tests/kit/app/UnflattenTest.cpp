// BMessage::Unflatten reads outside input: everything malformed is refused, nothing crashes.
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Ignores the status of Flatten, so callers have to notice bad bytes when they read them back.
std::vector<char> Flat(const BMessage& message)
{
    std::vector<char> bytes(size_t(message.FlattenedSize()));
    message.Flatten(bytes.data(), ssize_t(bytes.size()));
    return bytes;
}

// Mixes a fixed-size field, a string, a ref and a nested message, so tests that cut or change
// single bytes reach each of these layouts.
BMessage Sample()
{
    BMessage message('samp');
    message.AddInt32("n", 5);
    message.AddString("s", "text");
    entry_ref ref("/tmp", "a.png");
    message.AddRef("r", &ref);
    BMessage inner('innr');
    inner.AddBool("b", true);
    message.AddMessage("m", &inner);
    return message;
}

// Builds flattened bytes by hand, little-endian.
class Bytes
{
public:
    // Shifts out the low byte first: 0x01020304 is stored as 04 03 02 01, whatever the byte order
    // of the host.
    Bytes& U32(uint32 v)
    {
        for (int i = 0; i < 4; i++)
            fData.push_back(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& U8(uint8 v)
    {
        fData.push_back(char(v));
        return *this;
    }
    // Takes a std::string so that the data may contain zero bytes. Callers with such data must
    // pass the length, or the string would stop at the first zero.
    Bytes& Raw(const std::string& s)
    {
        fData.insert(fData.end(), s.begin(), s.end());
        return *this;
    }
    // One length byte, then the characters without a terminating zero. A name longer than 255
    // would wrap its length.
    Bytes& Name(const std::string& name) { return U8(uint8(name.size())).Raw(name); }
    // The header, with the total size patched in by Done().
    static Bytes Header(uint32 what, uint32 fields)
    {
        Bytes b;
        b.Raw("GYM1").U32(what).U32(0).U32(fields);
        return b;
    }
    // Writes the final size at offset 8, so it has to be called after everything else is appended.
    // The memcpy uses the host's byte order and matches U32 only on a little-endian machine.
    std::vector<char> Done()
    {
        uint32 total = uint32(fData.size());
        std::memcpy(fData.data() + 8, &total, 4);
        return fData;
    }
    // Stores a size of the caller's choice, for messages that lie about their length.
    std::vector<char> DoneWithSize(uint32 total)
    {
        std::memcpy(fData.data() + 8, &total, 4);
        return fData;
    }

private:
    std::vector<char> fData;
};

// Spells out the layout of a field: type, flags, name, item count, then the data. Flag 1 means
// fixed size, where one size of 4 is followed by the items 7 and 8. With flag 0 the size 3 stands
// before the item itself. The fields take 23 and 18 bytes, so with the header the total is 57.
TEST(Unflatten, AcceptsAHandBuiltMessage)
{
    std::vector<char> bytes = Bytes::Header('hand', 2)
                                  .U32(B_INT32_TYPE)
                                  .U8(1)
                                  .Name("n")
                                  .U32(2)
                                  .U32(4)
                                  .U32(7)
                                  .U32(8)
                                  .U32(B_STRING_TYPE)
                                  .U8(0)
                                  .Name("s")
                                  .U32(1)
                                  .U32(3)
                                  .Raw(std::string("hi\0", 3))
                                  .Done();
    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    EXPECT_EQ(message.what, uint32('hand'));
    int32 value = 0;
    message.FindInt32("n", 1, &value);
    EXPECT_EQ(value, 8);
    const char* text = nullptr;
    message.FindString("s", &text);
    EXPECT_STREQ(text, "hi");
}

// Each case is meant to break one rule while the rest stays well formed, so a missing check in the
// reader shows up under the name of its case.
TEST(Unflatten, RejectsMalformedInput)
{
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    // Built by hand: AddMessage itself refuses to nest this deep.
    std::vector<char> deep = Bytes::Header('leaf', 0).Done();
    // Each pass embeds the whole previous message and adds 31 bytes around it. Seventy levels are
    // more than the 64 that AddMessage allows, and the reader must refuse them too.
    for (int i = 0; i < 70; i++) {
        deep = Bytes::Header('nest', 1)
                   .U32(B_MESSAGE_TYPE)
                   .U8(0)
                   .Name("m")
                   .U32(1)
                   .U32(uint32(deep.size()))
                   .Raw(std::string(deep.begin(), deep.end()))
                   .Done();
    }
    // A complete header whose only flaw is the fourth magic byte.
    std::vector<char> badMagic = Bytes::Header('x', 0).Done();
    badMagic[3] = '2';
    // A bare header is 16 bytes, so the sizes 17 and 15 miss on either side by one. The huge
    // counts test the arithmetic: 0x40000000 items with a 4-byte size each make 2^32, which wraps
    // to 0 in 32 bits. A ref must hold exactly two zero-terminated strings, so one and three are
    // both wrong.
    const Case cases[] = {
        {"empty", {}},
        {"short header", {'G', 'Y', 'M', '1', 0, 0}},
        {"bad magic", badMagic},
        {"size beyond the input", Bytes::Header('x', 0).DoneWithSize(17)},
        {"size below the header", Bytes::Header('x', 0).DoneWithSize(15)},
        {"more fields than present", Bytes::Header('x', 1).Done()},
        {"fewer fields than present",
            Bytes::Header('x', 0).U32(B_INT32_TYPE).U8(1).Name("n").U32(1).U32(4).U32(1).Done()},
        {"empty name", Bytes::Header('x', 1).U32(B_INT32_TYPE).U8(1).Name("").U32(1).U32(4).U32(1).Done()},
        {"zero in name",
            Bytes::Header('x', 1)
                .U32(B_INT32_TYPE)
                .U8(1)
                .Name(std::string("a\0b", 3))
                .U32(1)
                .U32(4)
                .U32(1)
                .Done()},
        {"unknown flags",
            Bytes::Header('x', 1).U32(B_INT32_TYPE).U8(3).Name("n").U32(1).U32(4).U32(1).Done()},
        {"zero items", Bytes::Header('x', 1).U32(B_INT32_TYPE).U8(1).Name("n").U32(0).U32(4).Done()},
        {"int32 of 3 bytes",
            Bytes::Header('x', 1).U32(B_INT32_TYPE).U8(1).Name("n").U32(1).U32(3).Raw("abc").Done()},
        {"int32 not fixed",
            Bytes::Header('x', 1).U32(B_INT32_TYPE).U8(0).Name("n").U32(1).U32(4).U32(1).Done()},
        {"fixed item of size 0", Bytes::Header('x', 1).U32('blob').U8(1).Name("n").U32(1).U32(0).Done()},
        {"huge item count",
            Bytes::Header('x', 1).U32(B_INT8_TYPE).U8(1).Name("n").U32(0xffffffff).U32(1).U8(1).Done()},
        {"huge variable count",
            Bytes::Header('x', 1).U32('blob').U8(0).Name("n").U32(0x40000000).U32(0).Done()},
        {"item beyond the end",
            Bytes::Header('x', 1).U32('blob').U8(0).Name("n").U32(1).U32(100).Raw("ab").Done()},
        {"bool of 2", Bytes::Header('x', 1).U32(B_BOOL_TYPE).U8(1).Name("b").U32(1).U32(1).U8(2).Done()},
        {"string without end",
            Bytes::Header('x', 1).U32(B_STRING_TYPE).U8(0).Name("s").U32(1).U32(2).Raw("ab").Done()},
        {"string with inner zero",
            Bytes::Header('x', 1)
                .U32(B_STRING_TYPE)
                .U8(0)
                .Name("s")
                .U32(1)
                .U32(4)
                .Raw(std::string("a\0b\0", 4))
                .Done()},
        {"fixed string",
            Bytes::Header('x', 1)
                .U32(B_STRING_TYPE)
                .U8(1)
                .Name("s")
                .U32(1)
                .U32(2)
                .Raw(std::string("a\0", 2))
                .Done()},
        {"ref with one string",
            Bytes::Header('x', 1)
                .U32(B_REF_TYPE)
                .U8(0)
                .Name("r")
                .U32(1)
                .U32(5)
                .Raw(std::string("/tmp\0", 5))
                .Done()},
        {"ref with three strings",
            Bytes::Header('x', 1)
                .U32(B_REF_TYPE)
                .U8(0)
                .Name("r")
                .U32(1)
                .U32(6)
                .Raw(std::string("/\0a\0b\0", 6))
                .Done()},
        {"duplicate names",
            Bytes::Header('x', 2)
                .U32(B_INT32_TYPE)
                .U8(1)
                .Name("n")
                .U32(1)
                .U32(4)
                .U32(1)
                .U32(B_INT32_TYPE)
                .U8(1)
                .Name("n")
                .U32(1)
                .U32(4)
                .U32(2)
                .Done()},
        {"nested garbage",
            Bytes::Header('x', 1).U32(B_MESSAGE_TYPE).U8(0).Name("m").U32(1).U32(4).Raw("GYM1").Done()},
        {"nested with trailing bytes",
            [&] {
                std::vector<char> inner = Bytes::Header('i', 0).Done();
                // The inner message says 16 bytes but its item has 17. Spare bytes are tolerated
                // only after the outermost message, not inside an item.
                inner.push_back(0);
                return Bytes::Header('x', 1)
                    .U32(B_MESSAGE_TYPE)
                    .U8(0)
                    .Name("m")
                    .U32(1)
                    .U32(uint32(inner.size()))
                    .Raw(std::string(inner.begin(), inner.end()))
                    .Done();
            }()},
        {"nested too deep", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a code and a field of its own, so the checks show that a refused input
        // clears the message and leaves neither old nor half-read content.
        BMessage message('keep');
        message.AddInt32("old", 1);
        EXPECT_EQ(message.Unflatten(c.bytes.data(), ssize_t(c.bytes.size())), B_BAD_DATA);
        EXPECT_TRUE(message.IsEmpty());
        EXPECT_EQ(message.what, 0u);
    }
    BMessage message;
    // The pointer and the length are checked apart from the content: a null pointer with a
    // positive size, then a valid pointer with a negative one.
    EXPECT_EQ(message.Unflatten(nullptr, 100), B_BAD_DATA);
    EXPECT_EQ(message.Unflatten("GYM1", -1), B_BAD_DATA);
}

// The header states the full size, so each shorter prefix, the empty one included, contradicts it
// and must be refused.
TEST(Unflatten, EveryTruncationIsRefused)
{
    std::vector<char> bytes = Flat(Sample());
    for (size_t length = 0; length < bytes.size(); length++) {
        // Each prefix gets a vector of its own, so a read past its end leaves the allocation and a
        // memory checker can catch it. Passing a shorter length for the full buffer would hide
        // that.
        std::vector<char> prefix(bytes.begin(), bytes.begin() + ptrdiff_t(length));
        BMessage message;
        EXPECT_EQ(message.Unflatten(prefix.data(), ssize_t(prefix.size())), B_BAD_DATA) << length;
    }
}

// The reader stops at the size given in the header, so the ten extra bytes play no part in the
// result.
TEST(Unflatten, TrailingBytesAfterTheMessageAreIgnored)
{
    std::vector<char> bytes = Flat(Sample());
    bytes.resize(bytes.size() + 10, 'z');
    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    EXPECT_EQ(message.what, uint32('samp'));
}

TEST(Unflatten, NoSingleByteChangeBreaksTheReader)
{
    // Each changed byte gives either a refusal or a message that is itself well formed: it
    // flattens again, reads back, and every string and ref in it can be found.
    std::vector<char> original = Flat(Sample());
    for (size_t at = 0; at < original.size(); at++) {
        // Added modulo 256, these step the byte up by one, flip its top bit and step it down by
        // one. With 0xff, for example, 5 becomes 0x104 and is cut to 4.
        for (int delta : {1, 0x80, 0xff}) {
            std::vector<char> bytes = original;
            bytes[at] = char(uint8(bytes[at]) + delta);
            BMessage message;
            // A refusal is a valid outcome, so only accepted messages are examined further.
            if (message.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK)
                continue;
            // Flattening what was accepted and reading it again shows that the reader let nothing
            // through that it would refuse itself.
            std::vector<char> again = Flat(message);
            BMessage reread;
            ASSERT_EQ(reread.Unflatten(again.data(), ssize_t(again.size())), B_OK) << at;
            const char* name;
            type_code type;
            int32 count;
            // Walks the fields by index until GetInfo reports an error, which marks the end of the
            // list.
            for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
                for (int32 item = 0; item < count; item++) {
                    const void* data;
                    ssize_t size;
                    ASSERT_EQ(message.FindData(name, type, item, &data, &size), B_OK);
                    if (type == B_STRING_TYPE) {
                        const char* text;
                        ASSERT_EQ(message.FindString(name, item, &text), B_OK);
                        // The stored size counts the terminating zero. Equality also proves that
                        // there is no zero earlier in the text, because strlen would stop there.
                        EXPECT_EQ(std::strlen(text) + 1, size_t(size));
                    }
                    if (type == B_REF_TYPE) {
                        entry_ref ref;
                        ASSERT_EQ(message.FindRef(name, item, &ref), B_OK);
                        // The 2 stands for the terminating zeros of both strings: "/tmp" and
                        // "a.png" give 4 + 5 + 2 = 11 bytes.
                        EXPECT_EQ(ref.directory.size() + ref.name.size() + 2, size_t(size));
                    }
                }
            }
        }
    }
}

} // namespace
