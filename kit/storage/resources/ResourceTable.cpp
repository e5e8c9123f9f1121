/*
 * Converts between a list of resource items and one flat table: a header, then for each item a
 * record header, its name and its data, the last two padded with zeros to a multiple of 4. Numbers
 * are little-endian on every host. Parse hands over its items only after the whole table has
 * passed, and Write produces the same layout, so Parse, Write and RecordSize must change together.
 */
#include "ResourceTable.h"

#include <DataIO.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

size_t Padded(size_t length)
{
    // Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay as they are.
    return (length + 3) & ~size_t(3);
}

uint32 ReadUint32(const uint8* p)
{
    return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
}

uint16 ReadUint16(const uint8* p)
{
    return uint16(p[0] | p[1] << 8);
}

void PutUint32(uint8* p, uint32 value)
{
    p[0] = uint8(value);
    p[1] = uint8(value >> 8);
    p[2] = uint8(value >> 16);
    p[3] = uint8(value >> 24);
}

bool AllZero(const uint8* p, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

} // namespace

namespace ResourceTable {

size_t RecordSize(size_t nameLength, size_t dataLength)
{
    // A name of 5 bytes and data of 10 take 8 + 12 bytes after the record header.
    return kRecordHeaderSize + Padded(nameLength) + Padded(dataLength);
}

status_t Parse(const uint8* bytes, size_t size, ResourceItemList* items)
{
    // Cleared first, so the caller's list is empty after any error.
    items->clear();
    if (size < kHeaderSize || size > kMaxTableSize || memcmp(bytes, kMagic, 4) != 0)
        return B_BAD_DATA;
    if (ReadUint16(bytes + 4) != kVersion || ReadUint16(bytes + 6) != 0)
        return B_BAD_DATA;
    const uint32 count = ReadUint32(bytes + 8);
    const uint32 tableSize = ReadUint32(bytes + 12);
    // Each record needs at least its header, which bounds count before it is used to reserve
    // memory.
    if (tableSize != size || (size % 4) != 0 || count > (size - kHeaderSize) / kRecordHeaderSize)
        return B_BAD_DATA;

    ResourceItemList found;
    found.reserve(count);
    size_t at = kHeaderSize;
    for (uint32 i = 0; i < count; i++) {
        // The checks keep at from passing size, so this subtraction can't wrap.
        if (size - at < kRecordHeaderSize)
            return B_BAD_DATA;
        const uint8* record = bytes + at;
        const uint32 nameLength = ReadUint32(record + 8);
        const uint32 dataLength = ReadUint32(record + 12);
        at += kRecordHeaderSize;
        // Every length is compared with what is left before any sum is formed, so no
        // addition below can wrap.
        if (nameLength > kMaxNameLength || Padded(nameLength) > size - at)
            return B_BAD_DATA;
        const uint8* name = bytes + at;
        // A zero inside the name is refused, and so is padding that isn't zero.
        if (memchr(name, 0, nameLength) != nullptr
            || !AllZero(name + nameLength, Padded(nameLength) - nameLength))
            return B_BAD_DATA;
        at += Padded(nameLength);
        if (Padded(dataLength) > size - at)
            return B_BAD_DATA;
        const uint8* data = bytes + at;
        if (!AllZero(data + dataLength, Padded(dataLength) - dataLength))
            return B_BAD_DATA;
        at += Padded(dataLength);

        auto item = std::make_unique<ResourceItem>();
        item->type = ReadUint32(record);
        // Ids are stored as unsigned bits, so 0xffffffff comes back as -1.
        item->id = int32(ReadUint32(record + 4));
        item->name.assign(reinterpret_cast<const char*>(name), nameLength);
        item->data.assign(data, data + dataLength);
        found.push_back(std::move(item));
    }
    // Bytes left over after the last record make the table invalid.
    if (at != size)
        return B_BAD_DATA;

    // Type and id together must be unique; names may repeat. Sorting a copy of the keys brings
    // duplicates side by side and leaves the items in their order.
    std::vector<std::pair<type_code, int32>> keys;
    keys.reserve(found.size());
    for (const auto& item : found)
        keys.emplace_back(item->type, item->id);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        return B_BAD_DATA;

    *items = std::move(found);
    return B_OK;
}

status_t Write(const ResourceItemList& items, BDataIO* target)
{
    // The total goes into the header, which is written first, so it has to be summed before any
    // output.
    size_t tableSize = kHeaderSize;
    for (const auto& item : items)
        tableSize += RecordSize(item->name.size(), item->data.size());

    uint8 header[kHeaderSize] = {};
    // Bytes 6 and 7 keep the zeros of the initializer, which Parse insists on.
    memcpy(header, kMagic, 4);
    header[4] = uint8(kVersion);
    header[5] = uint8(kVersion >> 8);
    PutUint32(header + 8, uint32(items.size()));
    PutUint32(header + 12, uint32(tableSize));
    status_t status = target->WriteExactly(header, sizeof(header));

    static const uint8 kZeros[4] = {};
    for (const auto& item : items) {
        // Every write depends on the one before, so the first error ends the output and is
        // returned. What was written until then stays in the target.
        if (status != B_OK)
            return status;
        uint8 record[kRecordHeaderSize];
        PutUint32(record, item->type);
        PutUint32(record + 4, uint32(item->id));
        PutUint32(record + 8, uint32(item->name.size()));
        PutUint32(record + 12, uint32(item->data.size()));
        // At most 3, so kZeros is long enough: 5 bytes of name need 3 zeros, 8 need none.
        const size_t namePad = Padded(item->name.size()) - item->name.size();
        const size_t dataPad = Padded(item->data.size()) - item->data.size();
        status = target->WriteExactly(record, sizeof(record));
        if (status == B_OK && !item->name.empty())
            status = target->WriteExactly(item->name.data(), item->name.size());
        if (status == B_OK && namePad > 0)
            status = target->WriteExactly(kZeros, namePad);
        if (status == B_OK && !item->data.empty())
            status = target->WriteExactly(item->data.data(), item->data.size());
        if (status == B_OK && dataPad > 0)
            status = target->WriteExactly(kZeros, dataPad);
    }
    return status;
}

} // namespace ResourceTable
