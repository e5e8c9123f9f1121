// BResources: the named, typed and numbered resources kept with a file. A table is read from
// the ".resources" section of an ELF executable (32-bit or 64-bit, little-endian) or from a
// bare table file, is held in memory, can be changed there, and is written back out as a
// bare table (exactly the bytes that go into the section). The layout is in docs/resources.md.
//
// Everything read is checked and never trusted: a malformed table or ELF header gives
// B_BAD_DATA and leaves an empty table behind.
//
// Pointers handed out (data from LoadResource, names from GetResourceInfo) belong to the
// object. They stay valid until that resource is replaced or removed, the object is set to
// another file, or it is destroyed. A BResources is not locked: one thread at a time.
#pragma once

#include <SupportDefs.h>

#include "ResourceTable.h"

class BDataIO;
class BFile;
class BPositionIO;

class BResources
{
public:
    // An empty table, ready to be filled and written (InitCheck() is B_OK).
    BResources();
    // Reads the table of `file`, as SetTo.
    explicit BResources(const BFile* file);
    ~BResources();
    BResources(const BResources&) = delete;
    BResources& operator=(const BResources&) = delete;

    // Reads the table of `file` (which must be open for reading; it is only read, at
    // explicit positions, and may be closed afterwards). B_OK; B_BAD_VALUE for a null or
    // unopened file; B_ENTRY_NOT_FOUND when the file holds no table (an ELF file without a
    // ".resources" section, or a file that is neither ELF nor a table); B_NOT_SUPPORTED
    // for a big-endian ELF file; B_BAD_DATA for a malformed table or ELF header; a read
    // error of the file as it came. On failure the table is empty.
    status_t SetTo(const BFile* file);
    // The same from any positioned stream (a file, a memory buffer).
    status_t SetToStream(BPositionIO* source);
    // The result of the last SetTo (B_OK after the default constructor).
    status_t InitCheck() const;

    // The data of a resource and its length (to the optional outSize), or null when there
    // is none. An existing resource with no data gives a non-null pointer and size 0.
    const void* LoadResource(type_code type, int32 id, size_t* outSize);
    // The first resource of this type whose name is exactly `name`.
    const void* LoadResource(type_code type, const char* name, size_t* outSize);
    bool HasResource(type_code type, int32 id);
    bool HasResource(type_code type, const char* name);

    int32 CountResources() const;
    // The resource at `byIndex` in table order (0 to CountResources() - 1); false past the
    // end. Every out-parameter may be null. A resource without a name reports "".
    bool GetResourceInfo(
        int32 byIndex, type_code* typeFound, int32* idFound, const char** nameFound, size_t* lengthFound);

    // Adds a copy of the data, or replaces the resource of the same type and id in place
    // (keeping its position in the table). B_BAD_VALUE for null data with a non-zero
    // length, a name longer than 255 bytes, or a table that would grow past 64 MiB;
    // InitCheck()'s code when the object holds no valid table.
    status_t AddResource(
        type_code type, int32 id, const void* data, size_t length, const char* name = nullptr);
    // B_OK, or B_ENTRY_NOT_FOUND when there is no such resource.
    status_t RemoveResource(type_code type, int32 id);

    // Writes the bare table: B_OK or the target's write error.
    status_t WriteTable(BDataIO* target) const;

private:
    ResourceItem* Find(type_code type, int32 id) const;
    ResourceItem* Find(type_code type, const char* name) const;
    status_t Read(BPositionIO* source);

    ResourceItemList fItems;
    size_t fTableSize;
    status_t fInitStatus;
};
