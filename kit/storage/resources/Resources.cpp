/*
 * Loads a resource table from a stream into a list of items, answers lookups on it and keeps its
 * serialized size current as items change. SetTo and the file constructor lead to SetToStream,
 * where Read finds the table's bytes and ResourceTable::Parse fills fItems. fTableSize equals the
 * header plus the record sizes of fItems, so AddResource can enforce the size cap without walking
 * the table. A failed load leaves its status in fInitStatus, and changes are then refused until a
 * later load succeeds.
 */
#include "Resources.h"

#include "ElfSection.h"

#include <File.h>

#include <cstring>

namespace {

const char* const kSectionName = ".resources";

// Leaves *outSize untouched when item is null, so a caller must test the returned pointer before
// using the size.
const void* DataOf(const ResourceItem* item, size_t* outSize)
{
    if (item == nullptr)
        return nullptr;
    if (outSize != nullptr)
        *outSize = item->data.size();
    // An empty vector may have no storage; the caller still learns that the resource exists.
    static const uint8 kNoData = 0;
    return item->data.empty() ? &kNoData : item->data.data();
}

} // namespace

BResources::BResources()
    : fTableSize(ResourceTable::kHeaderSize)
    , fInitStatus(B_OK)
{
}

BResources::BResources(const BFile* file)
    : BResources()
{
    SetTo(file);
}

BResources::~BResources() = default;

status_t BResources::SetTo(const BFile* file)
{
    if (file == nullptr || file->InitCheck() != B_OK) {
        fItems.clear();
        fTableSize = ResourceTable::kHeaderSize;
        return fInitStatus = B_BAD_VALUE;
    }
    // Reading at explicit positions leaves the file as it was, so a const file can serve.
    return SetToStream(const_cast<BFile*>(file));
}

status_t BResources::SetToStream(BPositionIO* source)
{
    // The old items go before the source is looked at, so a failure cannot leave the previous
    // file's resources behind.
    fItems.clear();
    fTableSize = ResourceTable::kHeaderSize;
    fInitStatus = source == nullptr ? B_BAD_VALUE : Read(source);
    if (fInitStatus != B_OK) {
        fItems.clear();
        return fInitStatus;
    }
    // Read does not touch fTableSize, so the sum is built here on top of the 16 header bytes set
    // above.
    for (const auto& item : fItems)
        fTableSize += ResourceTable::RecordSize(item->name.size(), item->data.size());
    return B_OK;
}

status_t BResources::Read(BPositionIO* source)
{
    off_t fileSize = 0;
    status_t status = source->GetSize(&fileSize);
    if (status != B_OK)
        return status;
    uint8 start[4] = {};
    // A file under 4 bytes, an empty one included, counts as holding no table rather than a
    // malformed one.
    if (fileSize < off_t(sizeof(start)))
        return B_ENTRY_NOT_FOUND;
    status = source->ReadAtExactly(0, start, sizeof(start));
    if (status != B_OK)
        return status;

    off_t offset = 0;
    uint64 size = 0;
    // In a bare table file the table is the whole file, so offset stays 0.
    if (memcmp(start, ResourceTable::kMagic, sizeof(start)) == 0) {
        size = uint64(fileSize);
    } else if (ElfSection::HasElfMagic(start, sizeof(start))) {
        status = ElfSection::Find(source, fileSize, kSectionName, &offset, &size);
        if (status != B_OK)
            return status;
    } else {
        return B_ENTRY_NOT_FOUND;
    }
    // The size may come from an ELF section header, so it is capped before it decides how much
    // memory to allocate.
    if (size > ResourceTable::kMaxTableSize)
        return B_BAD_DATA;

    std::vector<uint8> bytes(size);
    // An empty section skips the read, but Parse still receives the zero length, which is too
    // short for a header.
    if (size > 0) {
        status = source->ReadAtExactly(offset, bytes.data(), bytes.size());
        if (status != B_OK)
            return status;
    }
    return ResourceTable::Parse(bytes.data(), bytes.size(), &fItems);
}

status_t BResources::InitCheck() const
{
    return fInitStatus;
}

ResourceItem* BResources::Find(type_code type, int32 id) const
{
    for (const auto& item : fItems) {
        if (item->type == type && item->id == id)
            return item.get();
    }
    return nullptr;
}

// Items may share a type and name, since only type and id together are unique; the first in table
// order wins. An empty name matches unnamed items, a null one matches nothing.
ResourceItem* BResources::Find(type_code type, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& item : fItems) {
        if (item->type == type && item->name == name)
            return item.get();
    }
    return nullptr;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* outSize)
{
    return DataOf(Find(type, id), outSize);
}

const void* BResources::LoadResource(type_code type, const char* name, size_t* outSize)
{
    return DataOf(Find(type, name), outSize);
}

bool BResources::HasResource(type_code type, int32 id)
{
    return Find(type, id) != nullptr;
}

bool BResources::HasResource(type_code type, const char* name)
{
    return Find(type, name) != nullptr;
}

int32 BResources::CountResources() const
{
    return int32(fItems.size());
}

bool BResources::GetResourceInfo(
    int32 byIndex, type_code* typeFound, int32* idFound, const char** nameFound, size_t* lengthFound)
{
    if (byIndex < 0 || size_t(byIndex) >= fItems.size())
        return false;
    const ResourceItem& item = *fItems[byIndex];
    if (typeFound != nullptr)
        *typeFound = item.type;
    if (idFound != nullptr)
        *idFound = item.id;
    if (nameFound != nullptr)
        *nameFound = item.name.c_str();
    if (lengthFound != nullptr)
        *lengthFound = item.data.size();
    return true;
}

status_t BResources::AddResource(type_code type, int32 id, const void* data, size_t length, const char* name)
{
    if (fInitStatus != B_OK)
        return fInitStatus;
    if (data == nullptr && length > 0)
        return B_BAD_VALUE;
    const size_t nameLength = name == nullptr ? 0 : strlen(name);
    // Bounding both lengths first keeps the size sums below from overflowing.
    if (nameLength > ResourceTable::kMaxNameLength || length > ResourceTable::kMaxTableSize)
        return B_BAD_VALUE;

    ResourceItem* old = Find(type, id);
    const size_t oldSize = old == nullptr ? 0 : ResourceTable::RecordSize(old->name.size(), old->data.size());
    // Only the difference counts when a record is replaced: in a 1016-byte table, swapping a
    // 100-byte record for a 140-byte one gives 1056. The subtraction cannot wrap, because
    // fTableSize already includes the old record.
    const size_t newSize = fTableSize - oldSize + ResourceTable::RecordSize(nameLength, length);
    if (newSize > ResourceTable::kMaxTableSize)
        return B_BAD_VALUE;

    // The copy is complete before the old item is freed, so data and name may point into the
    // resource being replaced.
    auto item = std::make_unique<ResourceItem>();
    item->type = type;
    item->id = id;
    item->name.assign(name == nullptr ? "" : name, nameLength);
    const uint8* bytes = static_cast<const uint8*>(data);
    item->data.assign(bytes, bytes + length);

    if (old == nullptr) {
        fItems.push_back(std::move(item));
    } else {
        for (auto& slot : fItems) {
            if (slot.get() == old)
                slot = std::move(item);
        }
    }
    fTableSize = newSize;
    return B_OK;
}

status_t BResources::RemoveResource(type_code type, int32 id)
{
    if (fInitStatus != B_OK)
        return fInitStatus;
    for (auto it = fItems.begin(); it != fItems.end(); ++it) {
        if ((*it)->type == type && (*it)->id == id) {
            // The record's size must be taken off while the item still exists; erase frees it.
            fTableSize -= ResourceTable::RecordSize((*it)->name.size(), (*it)->data.size());
            fItems.erase(it);
            return B_OK;
        }
    }
    return B_ENTRY_NOT_FOUND;
}

status_t BResources::WriteTable(BDataIO* target) const
{
    if (target == nullptr)
        return B_BAD_VALUE;
    return ResourceTable::Write(fItems, target);
}
