/*
 * Walks an ELF file's section headers and compares each section's name with the wanted one. Find
 * reads the identification bytes first, since they tell the class and byte order, and picks the
 * Layout by which later fields are read. It then settles the section count and the string table's
 * index, loads that table whole and reads one section header at a time up to the first match. The
 * outputs are written only when it returns B_OK.
 */
#include "ElfSection.h"

#include "ResourceTable.h"

#include <PositionIO.h>

#include <cstring>
#include <vector>

namespace {

const size_t kIdentSize = 16;
const uint8 kClass32 = 1;
const uint8 kClass64 = 2;
const uint8 kLittleEndian = 1;
const uint32 kSectionNoBits = 8;
const uint32 kExtendedIndex = 0xffff;

uint64 Read(const uint8* p, size_t width)
{
    uint64 value = 0;
    // Goes from the last byte to the first, so the result doesn't depend on the host's byte order:
    // 34 12 gives 0x1234. A width above 8 would lose the upper bytes.
    for (size_t i = width; i-- > 0;)
        value = value << 8 | p[i];
    return value;
}

// The fields of the file and section headers that the search uses, and where each lies
// for the two classes.
struct Layout
{
    size_t headerSize;
    size_t word; // 4 or 8: the width of addresses, offsets and sizes
    size_t shoff, shentsize, shnum, shstrndx;
    size_t sectionHeaderSize;
    size_t shName, shType, shOffset, shSize, shLink;
};

// The values are positional and must stay in the order of Layout's members.
const Layout kLayout32 = {52, 4, 32, 46, 48, 50, 40, 0, 4, 16, 20, 24};
const Layout kLayout64 = {64, 8, 40, 58, 60, 62, 64, 0, 4, 24, 32, 40};

struct Section
{
    uint32 name;
    uint32 type;
    uint64 offset;
    uint64 size;
    uint32 link;
};

Section ReadSection(const Layout& layout, const uint8* p)
{
    // Name, type and link take 4 bytes in both classes; only offset and size have the width of a
    // word.
    return Section {uint32(Read(p + layout.shName, 4)), uint32(Read(p + layout.shType, 4)),
        Read(p + layout.shOffset, layout.word), Read(p + layout.shSize, layout.word),
        uint32(Read(p + layout.shLink, 4))};
}

bool InFile(uint64 offset, uint64 size, off_t fileSize)
{
    const uint64 end = uint64(fileSize);
    // Compares with the space left instead of adding, as offset + size could wrap. In a file of
    // 100 bytes, offset 90 with size 20 fails because only 10 are left.
    return offset <= end && size <= end - offset;
}

} // namespace

namespace ElfSection {

bool HasElfMagic(const uint8* start, size_t length)
{
    return length >= 4 && start[0] == 0x7f && start[1] == 'E' && start[2] == 'L' && start[3] == 'F';
}

status_t Find(BPositionIO* file, off_t fileSize, const char* name, off_t* outOffset, uint64* outSize)
{
    uint8 header[64] = {};
    if (fileSize < off_t(kIdentSize))
        return B_BAD_DATA;
    status_t status = file->ReadAtExactly(0, header, kIdentSize);
    if (status != B_OK)
        return status;
    if (!HasElfMagic(header, kIdentSize))
        return B_BAD_DATA;
    if (header[4] != kClass32 && header[4] != kClass64)
        return B_BAD_DATA;
    if (header[5] != kLittleEndian)
        return B_NOT_SUPPORTED;
    const Layout& layout = header[4] == kClass32 ? kLayout32 : kLayout64;
    if (fileSize < off_t(layout.headerSize))
        return B_BAD_DATA;
    // The header's length is known only once the class is, so it is read again in full; the buffer
    // holds the larger of the two layouts.
    status = file->ReadAtExactly(0, header, layout.headerSize);
    if (status != B_OK)
        return status;

    const uint64 tableOffset = Read(header + layout.shoff, layout.word);
    const uint32 entrySize = uint32(Read(header + layout.shentsize, 2));
    uint64 count = Read(header + layout.shnum, 2);
    uint32 namesIndex = uint32(Read(header + layout.shstrndx, 2));
    if (tableOffset == 0)
        return B_ENTRY_NOT_FOUND;
    // Entries may be larger than the fields need, so the walk steps by entrySize. The lower limit
    // also keeps the division below from dividing by zero.
    if (entrySize < layout.sectionHeaderSize || !InFile(tableOffset, entrySize, fileSize))
        return B_BAD_DATA;

    // With many sections the true count and string table index live in section 0.
    std::vector<uint8> entry(entrySize);
    if (count == 0 || namesIndex == kExtendedIndex) {
        status = file->ReadAtExactly(off_t(tableOffset), entry.data(), entrySize);
        if (status != B_OK)
            return status;
        const Section first = ReadSection(layout, entry.data());
        if (count == 0)
            count = first.size;
        if (namesIndex == kExtendedIndex)
            namesIndex = first.link;
    }
    if (count == 0)
        return B_ENTRY_NOT_FOUND;
    // The division bounds count first, so count * entrySize can't overflow: 64-byte entries in a
    // 6400-byte file allow at most 100.
    if (count > uint64(fileSize) / entrySize || !InFile(tableOffset, count * entrySize, fileSize))
        return B_BAD_DATA;
    if (namesIndex >= count)
        return B_BAD_DATA;

    status
        = file->ReadAtExactly(off_t(tableOffset + uint64(namesIndex) * entrySize), entry.data(), entrySize);
    if (status != B_OK)
        return status;
    const Section names = ReadSection(layout, entry.data());
    // The names must have contents in the file, and the size limit caps what a header can make the
    // next line allocate.
    if (names.type == kSectionNoBits || !InFile(names.offset, names.size, fileSize)
        || names.size > ResourceTable::kMaxTableSize)
        return B_BAD_DATA;
    std::vector<char> strings(names.size);
    if (names.size > 0) {
        status = file->ReadAtExactly(off_t(names.offset), strings.data(), strings.size());
        if (status != B_OK)
            return status;
    }

    const size_t nameLength = strlen(name);
    for (uint64 i = 0; i < count; i++) {
        status = file->ReadAtExactly(off_t(tableOffset + i * entrySize), entry.data(), entrySize);
        if (status != B_OK)
            return status;
        const Section section = ReadSection(layout, entry.data());
        // An empty string table fails here at the first section.
        if (section.name >= strings.size())
            return B_BAD_DATA;
        const char* start = strings.data() + section.name;
        const size_t left = strings.size() - section.name;
        // The search stops at the table's end, so a name without a terminating zero is an error
        // and not an overrun.
        const void* end = memchr(start, 0, left);
        if (end == nullptr)
            return B_BAD_DATA;
        // Equal lengths are required first, so ".text" doesn't match ".text2" and memcmp stays
        // within the terminated name.
        if (size_t(static_cast<const char*>(end) - start) != nameLength
            || memcmp(start, name, nameLength) != 0)
            continue;
        // A match with no contents in the file ends the search as an error; later sections of the
        // same name are not tried.
        if (section.type == kSectionNoBits || !InFile(section.offset, section.size, fileSize))
            return B_BAD_DATA;
        *outOffset = off_t(section.offset);
        *outSize = section.size;
        return B_OK;
    }
    return B_ENTRY_NOT_FOUND;
}

} // namespace ElfSection
