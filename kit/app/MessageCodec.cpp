/*
 * Converts a BMessage to one contiguous block of bytes and back. FlattenedSize and Flatten walk
 * the same fields by the same layout rules, so a caller sizes the buffer with the first and fills
 * it with the second. Unflatten reads through a bounded Reader, gathers the fields in a local
 * vector and hands them to the output only after the last check. ItemSize tells it which layout a
 * type may use and CheckItem judges each item's bytes; for a nested message CheckItem calls
 * Unflatten again, so the two recurse, with the depth counted along.
 */
#include "MessageCodec.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_set>

// Items are kept in memory in their flattened byte order, so the host must be little-endian.
static_assert(std::endian::native == std::endian::little, "the message format assumes a little-endian host");

namespace kit {

namespace {

    constexpr char kMagic[4] = {'G', 'Y', 'M', '1'};
    // Magic, what, total size and field count, four bytes each.
    constexpr size_t kHeaderSize = 16;
    constexpr uint8 kFixedSizeFlag = 0x01;

    // Takes the cursor by reference and moves it on. Copying with memcpy matters because one-byte
    // fields and names of any length leave later values unaligned.
    void Put32(char*& out, uint32 value)
    {
        std::memcpy(out, &value, 4);
        out += 4;
    }

    void PutBytes(char*& out, const void* data, size_t size)
    {
        std::memcpy(out, data, size);
        out += size;
    }

    // Reads from a bounded range; every read fails (and leaves the reader failed) past the end.
    class Reader
    {
    public:
        Reader(const char* data, size_t size)
            : fData(data)
            , fLeft(size)
        {
        }

        bool Get32(uint32* value) { return Take(value, 4); }
        bool Get8(uint8* value) { return Take(value, 1); }
        bool Bytes(size_t size, const char** where)
        {
            // Compares sizes instead of advancing the pointer first, so a huge size taken from the
            // input cannot overflow the pointer arithmetic. A failed read moves nothing.
            if (size > fLeft)
                return false;
            *where = fData;
            fData += size;
            fLeft -= size;
            return true;
        }
        size_t Left() const { return fLeft; }

    private:
        bool Take(void* value, size_t size)
        {
            const char* where;
            if (!Bytes(size, &where))
                return false;
            std::memcpy(value, where, size);
            return true;
        }

        const char* fData;
        size_t fLeft;
    };

    // A string item: its bytes end with the only zero byte.
    bool IsCString(std::string_view bytes)
    {
        // The empty check must come first, as back() needs a byte. "ab\0" passes because its first
        // zero is at 2 = 3 - 1; "a\0b\0" fails because its first zero is at 1, not 3.
        return !bytes.empty() && bytes.back() == '\0' && bytes.find('\0') == bytes.size() - 1;
    }

} // namespace

ssize_t MessageCodec::ItemSize(type_code type)
{
    switch (type) {
    case B_BOOL_TYPE:
    case B_CHAR_TYPE:
    case B_INT8_TYPE:
    case B_UINT8_TYPE:
        return 1;
    case B_INT16_TYPE:
    case B_UINT16_TYPE:
        return 2;
    case B_INT32_TYPE:
    case B_UINT32_TYPE:
    case B_FLOAT_TYPE:
    case B_RGB_COLOR_TYPE:
        return 4;
    case B_INT64_TYPE:
    case B_UINT64_TYPE:
    case B_DOUBLE_TYPE:
    case B_POINTER_TYPE:
    case B_POINT_TYPE:
        return 8;
    case B_RECT_TYPE:
    case B_MESSENGER_TYPE:
        return 16;
    case B_STRING_TYPE:
    case B_MIME_STRING_TYPE:
    case B_REF_TYPE:
    case B_MESSAGE_TYPE:
        return 0;
    default:
        return -1;
    }
}

// Also covers the types with a fixed size: a bool must be exactly 0 or 1, and the others must have
// the length ItemSize gives. Types for which ItemSize returns -1 pass with any bytes.
bool MessageCodec::CheckItem(type_code type, const std::string& item, int depth)
{
    switch (type) {
    case B_BOOL_TYPE:
        return item.size() == 1 && (item[0] == 0 || item[0] == 1);
    case B_STRING_TYPE:
    case B_MIME_STRING_TYPE:
        return IsCString(item);
    case B_REF_TYPE: {
        // A ref is some bytes without a zero, a zero, then a C string. "a\0b\0" splits at 1 and
        // leaves "b\0", which passes; "a\0" leaves nothing after the split and fails.
        size_t split = item.find('\0');
        return split != std::string::npos && IsCString(std::string_view(item).substr(split + 1));
    }
    case B_MESSAGE_TYPE:
        // Passing nullptr as the output validates the nested message without storing it. The depth
        // test bounds the recursion: a message item found at depth 64 is refused, so hostile
        // nesting cannot exhaust the stack.
        return depth < kMaxDepth && Unflatten(item.data(), item.size(), depth + 1, nullptr) == B_OK;
    default: {
        ssize_t size = ItemSize(type);
        return size <= 0 || item.size() == size_t(size);
    }
    }
}

// Must stay in step with Flatten, which writes this many bytes. A fixed-size field "id" with two
// four-byte items adds 4 + 1 + 1 + 2 + 4 = 12 for its head and 4 + 2 * 4 = 12 for its items,
// giving 40 with the header.
size_t MessageCodec::FlattenedSize(const BMessage& message)
{
    size_t size = kHeaderSize;
    for (const BMessage::Field& field : message.fFields) {
        size += 4 + 1 + 1 + field.name.size() + 4;
        if (field.fixedSize) {
            // Needs at least one item, and items of equal length: the size is stored once and
            // taken from the first.
            size += 4 + field.items.size() * field.items.front().size();
        } else {
            for (const std::string& item : field.items)
                size += 4 + item.size();
        }
    }
    return size;
}

// The buffer must hold FlattenedSize(message) bytes; nothing here checks its end.
void MessageCodec::Flatten(const BMessage& message, char* buffer)
{
    char* out = buffer;
    PutBytes(out, kMagic, 4);
    Put32(out, message.what);
    Put32(out, uint32(FlattenedSize(message)));
    Put32(out, uint32(message.fFields.size()));
    for (const BMessage::Field& field : message.fFields) {
        Put32(out, field.type);
        uint8 flags = field.fixedSize ? kFixedSizeFlag : 0;
        PutBytes(out, &flags, 1);
        // The length is stored in one byte, so this relies on names of at most 255 bytes. An empty
        // name would be refused by Unflatten.
        uint8 nameLength = uint8(field.name.size());
        PutBytes(out, &nameLength, 1);
        PutBytes(out, field.name.data(), nameLength);
        Put32(out, uint32(field.items.size()));
        if (field.fixedSize)
            Put32(out, uint32(field.items.front().size()));
        for (const std::string& item : field.items) {
            if (!field.fixedSize)
                Put32(out, uint32(item.size()));
            PutBytes(out, item.data(), item.size());
        }
    }
}

status_t MessageCodec::Unflatten(const char* data, size_t size, int depth, BMessage* out)
{
    if (data == nullptr || size < kHeaderSize)
        return B_BAD_DATA;
    Reader reader(data, size);
    const char* magic = nullptr;
    uint32 what = 0, total = 0, fieldCount = 0;
    // The results can be ignored: size is at least kHeaderSize, so these four reads cannot run out
    // of bytes.
    reader.Bytes(4, &magic);
    reader.Get32(&what);
    reader.Get32(&total);
    reader.Get32(&fieldCount);
    if (std::memcmp(magic, kMagic, 4) != 0 || total < kHeaderSize || total > size)
        return B_BAD_DATA;
    if (depth > 0 && total != size)
        return B_BAD_DATA;
    // Starts again with a range that ends at the message's own total. Fields therefore cannot
    // reach into trailing bytes that depth 0 allows.
    reader = Reader(data + kHeaderSize, total - kHeaderSize);

    std::vector<BMessage::Field> fields;
    // The views point into `data`, not into the fields, so they stay valid when the vector grows
    // or a field is moved.
    std::unordered_set<std::string_view> names;
    for (uint32 f = 0; f < fieldCount; f++) {
        uint32 type = 0, count = 0;
        uint8 flags = 0, nameLength = 0;
        const char* name = nullptr;
        if (!reader.Get32(&type) || !reader.Get8(&flags) || !reader.Get8(&nameLength) || nameLength == 0
            || !reader.Bytes(nameLength, &name) || !reader.Get32(&count) || count == 0)
            return B_BAD_DATA;
        std::string_view nameView(name, nameLength);
        // Unknown flag bits, a zero inside the name and a name already seen all reject the
        // message; insert() reports the duplicate.
        if ((flags & ~kFixedSizeFlag) != 0 || nameView.find('\0') != std::string_view::npos
            || !names.insert(nameView).second)
            return B_BAD_DATA;
        bool fixedSize = (flags & kFixedSizeFlag) != 0;
        // An unknown type gives -1 and may use either layout, since neither test below applies to
        // it.
        ssize_t known = ItemSize(type);
        // Strings, refs and messages vary in size; numbers and the like do not.
        if ((known == 0 && fixedSize) || (known > 0 && !fixedSize))
            return B_BAD_DATA;

        BMessage::Field field {std::string(nameView), type, fixedSize, {}};
        uint32 itemSize = 0;
        if (fixedSize) {
            // Multiplies in 64 bits: 65536 items of 65536 bytes would wrap to 0 in 32 bits and
            // pass the comparison with the bytes left.
            if (!reader.Get32(&itemSize) || itemSize == 0 || (known > 0 && itemSize != uint32(known))
                || uint64(itemSize) * count > reader.Left())
                return B_BAD_DATA;
        } else if (uint64(count) * 4 > reader.Left()) {
            return B_BAD_DATA;
        }
        // The count is now tied to the bytes left, at least one per item in the fixed layout and
        // four in the other, so the memory reserved stays in proportion to the input.
        if (out != nullptr)
            field.items.reserve(count);
        for (uint32 i = 0; i < count; i++) {
            // In the fixed layout itemSize keeps the value read once above; otherwise each item
            // brings its own length.
            if (!fixedSize && !reader.Get32(&itemSize))
                return B_BAD_DATA;
            const char* bytes;
            if (!reader.Bytes(itemSize, &bytes))
                return B_BAD_DATA;
            std::string item(bytes, itemSize);
            if (!CheckItem(type, item, depth))
                return B_BAD_DATA;
            if (out != nullptr)
                field.items.push_back(std::move(item));
        }
        if (out != nullptr)
            fields.push_back(std::move(field));
    }
    // Bytes left over inside the total mean that the field count and the contents disagree.
    if (reader.Left() != 0)
        return B_BAD_DATA;
    // Nothing touches `out` before this point, so a failed parse leaves it as it was. Only `what`
    // and the fields are replaced.
    if (out != nullptr) {
        out->what = what;
        out->fFields = std::move(fields);
    }
    return B_OK;
}

} // namespace kit
