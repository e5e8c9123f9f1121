// BMessage: typed fields, their errors, the flat format and the printed dump.
#include <AppDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The vector gets exactly FlattenedSize() bytes before Flatten fills it. A failed Flatten is
// reported but does not stop the caller, who then gets whatever the buffer holds.
std::vector<char> Flat(const BMessage& message)
{
    std::vector<char> bytes(size_t(message.FlattenedSize()));
    EXPECT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    return bytes;
}

// The byte buffer is destroyed on return, so the copy has to own its data. If it kept pointers
// into the buffer, the checks made on it afterwards would read freed memory.
BMessage RoundTrip(const BMessage& message)
{
    std::vector<char> bytes = Flat(message);
    BMessage copy;
    EXPECT_EQ(copy.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    return copy;
}

// One field type: how to add two items and how to check them after the round trip.
struct FieldCase
{
    // Shown by SCOPED_TRACE, so a failure inside a shared check still tells which row it came
    // from.
    const char* name;
    // The code GetInfo must report for "f", both before flattening and after it.
    type_code type;
    // Must add exactly two items, both under the name "f": the test looks that name up and expects
    // a count of 2.
    std::function<void(BMessage&)> add;
    // Runs twice per case, first on the message as built and then on its unflattened copy, so it
    // may rely only on what both must share.
    std::function<void(const BMessage&)> check;
};

// Used by the "ref" case and by the dump test. The dump test spells out both strings in its
// expected text, so a change here needs the same change there.
const entry_ref kRef("/home/ann/pictures", "curve.png");

// Builds one row per field type. Where a check ignores the status of a Find call, it relies on the
// compared value alone, so the output variable has to start out different from the value expected.
std::vector<FieldCase> FieldCases()
{
    return {
        {"bool", B_BOOL_TYPE,
            [](BMessage& m) {
                m.AddBool("f", true);
                m.AddBool("f", false);
            },
            [](const BMessage& m) {
                // Each output starts as the opposite of the expected value, so a FindBool that
                // returns without writing fails the checks below.
                bool a = false, b = true;
                EXPECT_EQ(m.FindBool("f", &a), B_OK);
                EXPECT_EQ(m.FindBool("f", 1, &b), B_OK);
                EXPECT_TRUE(a);
                EXPECT_FALSE(b);
            }},
        {"int8", B_INT8_TYPE,
            [](BMessage& m) {
                // The two ends of the int8 range, one of them with the sign bit set.
                m.AddInt8("f", -128);
                m.AddInt8("f", 127);
            },
            [](const BMessage& m) {
                int8 a = 0, b = 0;
                m.FindInt8("f", &a);
                m.FindInt8("f", 1, &b);
                EXPECT_EQ(a, -128);
                EXPECT_EQ(b, 127);
            }},
        {"int16", B_INT16_TYPE,
            [](BMessage& m) {
                m.AddInt16("f", -32768);
                // 12345 is 0x3039, two different bytes. If they were swapped it would read back as
                // 0x3930, which is 14640.
                m.AddInt16("f", 12345);
            },
            [](const BMessage& m) {
                int16 a = 0, b = 0;
                m.FindInt16("f", &a);
                m.FindInt16("f", 1, &b);
                EXPECT_EQ(a, -32768);
                EXPECT_EQ(b, 12345);
            }},
        {"int32", B_INT32_TYPE,
            [](BMessage& m) {
                m.AddInt32("f", INT32_MIN);
                // Four different bytes make a wrong byte order visible: reversed, the value would
                // be 0x78563412.
                m.AddInt32("f", 0x12345678);
            },
            [](const BMessage& m) {
                int32 a = 0, b = 0;
                m.FindInt32("f", &a);
                m.FindInt32("f", 1, &b);
                EXPECT_EQ(a, INT32_MIN);
                EXPECT_EQ(b, 0x12345678);
            }},
        {"int64", B_INT64_TYPE,
            [](BMessage& m) {
                m.AddInt64("f", INT64_MIN);
                // Needs more than 32 bits. Cut to its low half it would come back as 0x89abcdef.
                m.AddInt64("f", 0x123456789abcdefLL);
            },
            [](const BMessage& m) {
                int64 a = 0, b = 0;
                m.FindInt64("f", &a);
                m.FindInt64("f", 1, &b);
                EXPECT_EQ(a, INT64_MIN);
                EXPECT_EQ(b, 0x123456789abcdefLL);
            }},
        {"uint8", B_UINT8_TYPE,
            [](BMessage& m) {
                m.AddUInt8("f", 255);
                m.AddUInt8("f", 1);
            },
            [](const BMessage& m) {
                uint8 a = 0, b = 0;
                m.FindUInt8("f", &a);
                m.FindUInt8("f", 1, &b);
                EXPECT_EQ(a, 255);
                EXPECT_EQ(b, 1);
            }},
        {"uint16", B_UINT16_TYPE,
            [](BMessage& m) {
                m.AddUInt16("f", 65535);
                m.AddUInt16("f", 2);
            },
            [](const BMessage& m) {
                uint16 a = 0, b = 0;
                m.FindUInt16("f", &a);
                m.FindUInt16("f", 1, &b);
                EXPECT_EQ(a, 65535);
                EXPECT_EQ(b, 2);
            }},
        {"uint32", B_UINT32_TYPE,
            [](BMessage& m) {
                // Above INT32_MAX, so a detour through a signed or wider type that extends the
                // sign would show up.
                m.AddUInt32("f", 0xdeadbeef);
                m.AddUInt32("f", 'MFnw');
            },
            [](const BMessage& m) {
                uint32 a = 0, b = 0;
                m.FindUInt32("f", &a);
                m.FindUInt32("f", 1, &b);
                EXPECT_EQ(a, 0xdeadbeefu);
                // A multi-character literal has type int, so the cast keeps both sides of the
                // comparison unsigned.
                EXPECT_EQ(b, uint32('MFnw'));
            }},
        {"uint64", B_UINT64_TYPE,
            [](BMessage& m) {
                m.AddUInt64("f", UINT64_MAX);
                m.AddUInt64("f", 3);
            },
            [](const BMessage& m) {
                uint64 a = 0, b = 0;
                m.FindUInt64("f", &a);
                m.FindUInt64("f", 1, &b);
                EXPECT_EQ(a, UINT64_MAX);
                EXPECT_EQ(b, 3u);
            }},
        {"float", B_FLOAT_TYPE,
            [](BMessage& m) {
                m.AddFloat("f", -1.5f);
                m.AddFloat("f", FLT_MIN);
            },
            [](const BMessage& m) {
                float a = 0, b = 0;
                m.FindFloat("f", &a);
                m.FindFloat("f", 1, &b);
                // Exact comparison is right here because no arithmetic happens between adding and
                // finding: the same bits must return.
                EXPECT_EQ(a, -1.5f);
                EXPECT_EQ(b, FLT_MIN);
            }},
        {"double", B_DOUBLE_TYPE,
            [](BMessage& m) {
                // 0.1 has no exact binary form, so passing through a float would change it, and
                // -DBL_MAX does not fit in a float at all.
                m.AddDouble("f", 0.1);
                m.AddDouble("f", -DBL_MAX);
            },
            [](const BMessage& m) {
                double a = 0, b = 0;
                m.FindDouble("f", &a);
                m.FindDouble("f", 1, &b);
                EXPECT_EQ(a, 0.1);
                EXPECT_EQ(b, -DBL_MAX);
            }},
        {"string", B_STRING_TYPE,
            [](BMessage& m) {
                m.AddString("f", "Gyrelle");
                // An empty string still counts as an item. The check starts its output as "x" to
                // prove that the empty value was really written.
                m.AddString("f", std::string());
            },
            [](const BMessage& m) {
                const char* a = nullptr;
                std::string b = "x";
                // The two calls use different overloads: this one hands out a character pointer,
                // the next one fills a std::string.
                m.FindString("f", &a);
                m.FindString("f", 1, &b);
                EXPECT_STREQ(a, "Gyrelle");
                EXPECT_EQ(b, "");
            }},
        {"pointer", B_POINTER_TYPE,
            [](BMessage& m) {
                // Only the pointer's value is stored, and it is never dereferenced. It takes 47
                // bits, so a field holding 32 would return 0x12345678.
                m.AddPointer("f", reinterpret_cast<void*>(uintptr_t(0x7fff12345678)));
                m.AddPointer("f", nullptr);
            },
            [](const BMessage& m) {
                void* a = nullptr;
                // Starts as its own address, which cannot be null, so the null item has to be
                // written for the check to pass.
                void* b = &b;
                m.FindPointer("f", &a);
                m.FindPointer("f", 1, &b);
                EXPECT_EQ(a, reinterpret_cast<void*>(uintptr_t(0x7fff12345678)));
                EXPECT_EQ(b, nullptr);
            }},
        {"point", B_POINT_TYPE,
            [](BMessage& m) {
                m.AddPoint("f", BPoint(1.5f, -2));
                m.AddPoint("f", BPoint(500, 501));
            },
            [](const BMessage& m) {
                BPoint a, b;
                m.FindPoint("f", &a);
                m.FindPoint("f", 1, &b);
                EXPECT_EQ(a, BPoint(1.5f, -2));
                EXPECT_EQ(b, BPoint(500, 501));
            }},
        {"rect", B_RECT_TYPE,
            [](BMessage& m) {
                m.AddRect("f", BRect(0, 0, 500, 501));
                m.AddRect("f", BRect());
            },
            [](const BMessage& m) {
                // The second rect starts as a non-default one, because the expected item equals
                // BRect().
                BRect a, b(1, 1, 1, 1);
                m.FindRect("f", &a);
                m.FindRect("f", 1, &b);
                EXPECT_EQ(a, BRect(0, 0, 500, 501));
                EXPECT_EQ(b, BRect());
            }},
        {"ref", B_REF_TYPE,
            [](BMessage& m) {
                m.AddRef("f", &kRef);
                entry_ref empty;
                // The local ref is gone once this lambda returns, long before the check runs, so
                // the message must keep its own copy of the strings.
                m.AddRef("f", &empty);
            },
            [](const BMessage& m) {
                entry_ref a, b("/x", "y");
                m.FindRef("f", &a);
                m.FindRef("f", 1, &b);
                EXPECT_EQ(a, kRef);
                EXPECT_EQ(b, entry_ref());
            }},
        {"message", B_MESSAGE_TYPE,
            [](BMessage& m) {
                // Two levels of nesting, built from the inside out. All three local messages die
                // with the lambda, so "f" must hold copies of them, fields included.
                BMessage inner('innr');
                inner.AddString("text", "nested");
                BMessage deeper('deep');
                deeper.AddInt32("n", 7);
                inner.AddMessage("deeper", &deeper);
                m.AddMessage("f", &inner);
                BMessage empty;
                m.AddMessage("f", &empty);
            },
            [](const BMessage& m) {
                // The second output starts with code 1, so reading 0 later shows that the empty
                // message replaced it.
                BMessage a, b(1);
                // ASSERT leaves only this lambda. The test that called it goes on with its next
                // statement, so a failure here does not end the loop over the cases.
                ASSERT_EQ(m.FindMessage("f", &a), B_OK);
                ASSERT_EQ(m.FindMessage("f", 1, &b), B_OK);
                EXPECT_EQ(a.what, uint32('innr'));
                const char* text = nullptr;
                a.FindString("text", &text);
                EXPECT_STREQ(text, "nested");
                BMessage deeper;
                ASSERT_EQ(a.FindMessage("deeper", &deeper), B_OK);
                int32 n = 0;
                deeper.FindInt32("n", &n);
                EXPECT_EQ(n, 7);
                EXPECT_EQ(b.what, 0u);
                EXPECT_TRUE(b.IsEmpty());
            }},
        {"messenger", B_MESSENGER_TYPE,
            [](BMessage& m) {
                // Two messengers without a target. One that points at a live looper is sent
                // through the flat format in MessengerTest.cpp.
                m.AddMessenger("f", BMessenger());
                m.AddMessenger("f", BMessenger());
            },
            [](const BMessage& m) {
                BMessenger a;
                EXPECT_EQ(m.FindMessenger("f", 1, &a), B_OK);
                EXPECT_EQ(a, BMessenger());
            }},
        {"raw", B_RAW_TYPE,
            [](BMessage& m) {
                int32 id = 0x01020304;
                m.AddData("f", B_RAW_TYPE, &id, sizeof(id));
                // The variable is reused after the first AddData. The check still expects
                // 0x01020304 in item 0, so the bytes must be copied during the call.
                id = -1;
                m.AddData("f", B_RAW_TYPE, &id, sizeof(id));
            },
            [](const BMessage& m) {
                const void* data = nullptr;
                ssize_t size = 0;
                ASSERT_EQ(m.FindData("f", B_RAW_TYPE, &data, &size), B_OK);
                ASSERT_EQ(size, 4);
                int32 id;
                // Copying the bytes out makes no assumption about how the data is aligned inside
                // the message.
                std::memcpy(&id, data, 4);
                EXPECT_EQ(id, 0x01020304);
                bool fixed = false;
                type_code type = 0;
                EXPECT_EQ(m.GetInfo("f", &type, &fixed), B_OK);
                // AddData was called without its last argument, so this also pins the default:
                // items of one fixed size.
                EXPECT_TRUE(fixed);
            }},
        {"variable raw", 'blob',
            [](BMessage& m) {
                // The final false makes the field variable in size, which lets items of 3 and 5
                // bytes share one name. With the default, the second AddData would fail with
                // B_BAD_VALUE.
                m.AddData("f", 'blob', "abc", 3, false);
                m.AddData("f", 'blob', "defgh", 5, false);
            },
            [](const BMessage& m) {
                const void* data = nullptr;
                ssize_t size = 0;
                // B_ANY_TYPE has to match the custom 'blob' code. Index 1 must skip the 3 bytes of
                // "abc" and yield the 5 bytes of "defgh".
                ASSERT_EQ(m.FindData("f", B_ANY_TYPE, 1, &data, &size), B_OK);
                EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(size)), "defgh");
            }},
    };
}

// Each case is checked on the built message first and on the copy second. A failure in the first
// half therefore points at adding or finding, and one only in the second half at flattening or
// unflattening.
TEST(Message, EveryFieldTypeSurvivesFlattening)
{
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(c.name);
        BMessage message('test');
        c.add(message);
        message.AddInt32("after", 99); // a field behind it must still be found
        type_code type = 0;
        int32 count = 0;
        // ASSERT here ends the whole test, so the remaining cases do not run if "f" is not there
        // at all.
        ASSERT_EQ(message.GetInfo("f", &type, &count), B_OK);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(count, 2);
        c.check(message);

        BMessage copy = RoundTrip(message);
        EXPECT_EQ(copy.what, uint32('test'));
        ASSERT_EQ(copy.GetInfo("f", &type, &count), B_OK);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(count, 2);
        c.check(copy);
        int32 after = 0;
        EXPECT_EQ(copy.FindInt32("after", &after), B_OK);
        EXPECT_EQ(after, 99);
        // Compares whole byte vectors, so the copy must also keep the order of the fields, not
        // just their values.
        EXPECT_EQ(Flat(copy), Flat(message)); // the format is canonical
    }
}

// One message takes all the failing calls. The last two checks then confirm that none of them
// changed the "count" field, which still holds 1.
TEST(Message, FindReportsMissingWrongTypeAndBadIndex)
{
    BMessage message;
    message.AddInt32("count", 1);
    int32 value = 0;
    float f = 0;
    EXPECT_EQ(message.FindInt32("missing", &value), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.FindFloat("count", &f), B_BAD_TYPE);
    // The field has one item, so index 1 is the first that is out of range. Negative indexes get
    // the same error.
    EXPECT_EQ(message.FindInt32("count", 1, &value), B_BAD_INDEX);
    EXPECT_EQ(message.FindInt32("count", -1, &value), B_BAD_INDEX);
    EXPECT_EQ(message.FindInt32(nullptr, &value), B_BAD_VALUE);
    // A name holds items of a single type, so a float cannot join an int32 field.
    EXPECT_EQ(message.AddFloat("count", 1.0f), B_BAD_TYPE);
    // Replace works only on an existing item and never creates the field. In the next line the 3
    // is the index and the 2 is the new value.
    EXPECT_EQ(message.ReplaceInt32("missing", 2), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.ReplaceInt32("count", 3, 2), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceFloat("count", 2), B_BAD_TYPE);
    EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
    // The flat format stores a name's length in one byte, so 255 characters is the most that fits.
    // A length of 256 would wrap to 0.
    EXPECT_EQ(message.AddInt32(std::string(256, 'n').c_str(), 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, "ab", 2), B_OK);
    EXPECT_EQ(message.AddData("raw", B_RAW_TYPE, "abc", 3), B_BAD_VALUE); // fixed size
    EXPECT_EQ(message.AddData("n", B_INT32_TYPE, "ab", 2), B_BAD_VALUE); // not an int32
    EXPECT_EQ(message.AddData("s", B_STRING_TYPE, "ab", 2), B_BAD_VALUE); // no terminating zero
    EXPECT_EQ(message.FindInt32("count", &value), B_OK);
    EXPECT_EQ(value, 1);
}

// The calls build on each other, so their order matters. "n" goes from 1, 2, 3 to 1, 20, 3 by the
// replacement, and to 20, 3 once item 0 is removed.
TEST(Message, ReplaceRemoveAndIterate)
{
    BMessage message;
    message.AddInt32("n", 1);
    message.AddInt32("n", 2);
    message.AddInt32("n", 3);
    message.AddString("s", "a");
    message.AddString("t", "b");
    EXPECT_EQ(message.ReplaceInt32("n", 1, 20), B_OK);
    EXPECT_EQ(message.RemoveData("n", 0), B_OK);
    int32 value = 0;
    message.FindInt32("n", 0, &value);
    EXPECT_EQ(value, 20);
    // The new text is longer than the old one, so the item has to grow. "t" was added behind it
    // and must still be found afterwards.
    EXPECT_EQ(message.ReplaceString("s", "longer than before"), B_OK);
    const char* text = nullptr;
    message.FindString("s", &text);
    EXPECT_STREQ(text, "longer than before");

    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
    EXPECT_EQ(message.CountNames(B_STRING_TYPE), 2);
    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    // The index counts only fields of the requested type: among the strings "s" is 0 and "t" is 1,
    // although "n" was added before both.
    EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 1, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "t");
    // An index past the last string field and a type that no field has are two different errors,
    // as this line and the next show.
    EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 2, &name, &type, &count), B_BAD_INDEX);
    EXPECT_EQ(message.GetInfo(B_RECT_TYPE, 0, &name, &type, &count), B_BAD_TYPE);
    EXPECT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "n");
    EXPECT_EQ(count, 2);

    // The refused rename must leave "t" as it was, since the next line renames it again.
    EXPECT_EQ(message.Rename("t", "s"), B_NAME_IN_USE);
    EXPECT_EQ(message.Rename("t", "u"), B_OK);
    EXPECT_TRUE(message.HasString("u"));
    EXPECT_EQ(message.RemoveData("u"), B_OK); // its last item: the field goes
    EXPECT_FALSE(message.HasData("u"));
    EXPECT_EQ(message.RemoveName("s"), B_OK);
    EXPECT_EQ(message.RemoveName("s"), B_NAME_NOT_FOUND);
    // "n" still has two items at this point, so MakeEmpty has something to remove.
    message.MakeEmpty();
    EXPECT_TRUE(message.IsEmpty());
}

// The copy is changed before it is assigned on. "first" must survive in the original, while the
// assigned message must show "second" and the new code.
TEST(Message, CopiesAreIndependent)
{
    BMessage original('orig');
    original.AddString("name", "first");
    BMessage copy(original);
    copy.ReplaceString("name", "second");
    copy.what = 'copy';
    BMessage assigned;
    assigned = copy;
    const char* text = nullptr;
    original.FindString("name", &text);
    EXPECT_STREQ(text, "first");
    assigned.FindString("name", &text);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(assigned.what, uint32('copy'));
}

// Each pass wraps the message so far in one more 'nest'. The depth counts the successful wraps, so
// 64 are accepted and the 65th AddMessage is refused.
TEST(Message, NestingStopsAtItsDepthLimit)
{
    BMessage nested('leaf');
    int depth = 0;
    // The bound of 100 ends the loop even if AddMessage never refuses. The depth would then be 100
    // and the check below would fail.
    for (; depth < 100; depth++) {
        BMessage outer('nest');
        if (outer.AddMessage("m", &nested) != B_OK)
            break;
        // Reached only after a successful AddMessage, so on the break this still holds the deepest
        // message that was accepted.
        nested = outer;
    }
    EXPECT_EQ(depth, 64);
    // The reader must accept whatever depth the writer allows, so the two limits have to stay in
    // step.
    BMessage copy = RoundTrip(nested);
    EXPECT_EQ(copy.what, uint32('nest'));
}

TEST(Message, FlattenChecksItsBuffer)
{
    BMessage message('size');
    message.AddString("s", "x");
    // One byte short, the closest size that must still be refused.
    std::vector<char> buffer(size_t(message.FlattenedSize()) - 1);
    EXPECT_EQ(message.Flatten(buffer.data(), ssize_t(buffer.size())), B_BAD_VALUE);
    // The size given here is ample, so only the null buffer can cause the error.
    EXPECT_EQ(message.Flatten(nullptr, 1000), B_BAD_VALUE);
}

// PrintToStream writes to standard output, which GoogleTest redirects between the two calls. Only
// one capture can be active at a time, so calls to this must not be nested or overlap.
std::string Dump(const BMessage& message)
{
    testing::internal::CaptureStdout();
    message.PrintToStream();
    return testing::internal::GetCapturedStdout();
}

// Compares the dump character by character, so any change to spacing, number format or field order
// in PrintToStream needs a change here.
TEST(Message, PrintToStreamNamesTheCodeAndEveryField)
{
    BMessage message('draw');
    message.AddPointer("sender", reinterpret_cast<void*>(uintptr_t(0x1234abcd)));
    // Two items under one name are printed with [0] and [1]. A field with a single item has no
    // index.
    message.AddInt32("count", 3);
    message.AddInt32("count", -4);
    // The quotes inside the text must come out escaped, so that the end of the printed string
    // stays clear.
    message.AddString("name", "Red \"pen\"");
    message.AddPoint("point", BPoint(10, 20.5f));
    message.AddRect("frame", BRect(0, 0, 500, 501));
    message.AddBool("on", true);
    message.AddRef("refs", &kRef);
    // Raw data is printed byte by byte in memory order, so 7 appears as 07 00 00 00 on a
    // little-endian machine.
    int32 id = 7;
    message.AddData("translator_id", B_RAW_TYPE, &id, sizeof(id));
    BMessage inner('innr');
    inner.AddFloat("w", 1.5f);
    // A nested message prints in the same form, with its fields indented four spaces further than
    // those of its parent.
    message.AddMessage("inner", &inner);

    EXPECT_EQ(Dump(message),
        "BMessage('draw') {\n"
        "    \"sender\" (PNTR) = 0x1234abcd\n"
        "    \"count\"[0] (LONG) = 3\n"
        "    \"count\"[1] (LONG) = -4\n"
        "    \"name\" (CSTR) = \"Red \\\"pen\\\"\"\n"
        "    \"point\" (BPNT) = BPoint(10, 20.5)\n"
        "    \"frame\" (RECT) = BRect(0, 0, 500, 501)\n"
        "    \"on\" (BOOL) = true\n"
        "    \"refs\" (RREF) = entry_ref(\"/home/ann/pictures\", \"curve.png\")\n"
        "    \"translator_id\" (RAWT) = 4 bytes: 07 00 00 00\n"
        "    \"inner\" (MSGG) = BMessage('innr') {\n"
        "        \"w\" (FLOT) = 1.5\n"
        "    }\n"
        "}\n");
}

TEST(Message, PrintToStreamShowsCodesAsCharactersOnlyWhenPrintable)
{
    struct Case
    {
        uint32 code;
        const char* firstLine;
    };
    // 'red' is 0x00726564: its top byte is zero, yet it still prints as three characters. Zero as
    // a whole and 0x01020304, whose bytes are control characters, fall back to eight hex digits.
    const Case cases[] = {
        {'red', "BMessage('red') {\n"},
        {B_QUIT_REQUESTED, "BMessage('_QRQ') {\n"},
        {0, "BMessage(0x00000000) {\n"},
        {0x01020304, "BMessage(0x01020304) {\n"},
    };
    for (const Case& c : cases) {
        std::string dump = Dump(BMessage(c.code));
        // A message without fields prints only its first line and the closing brace, so the code
        // is all that varies.
        EXPECT_EQ(dump, std::string(c.firstLine) + "}\n");
    }
}

} // namespace
