// The byte layout of a resource table (docs/resources.md): reading one from memory, checked
// at every step, and writing one. BResources keeps its items in this form.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

class BDataIO;

struct ResourceItem
{
    type_code type;
    int32 id;
    std::string name; // empty for a resource without a name
    std::vector<uint8> data;
};

typedef std::vector<std::unique_ptr<ResourceItem>> ResourceItemList;

namespace ResourceTable {

// "GRSC" in file order.
const uint8 kMagic[4] = {'G', 'R', 'S', 'C'};
const uint16 kVersion = 1;
const size_t kHeaderSize = 16;
const size_t kRecordHeaderSize = 16;
// Names are short labels; a longer one is refused when added and when read.
const size_t kMaxNameLength = 255;
// No table is larger: a reader never holds more than this for one file.
const size_t kMaxTableSize = 64 * 1024 * 1024;

// The bytes a record of this name and data length takes, padding included.
size_t RecordSize(size_t nameLength, size_t dataLength);

// Reads exactly `size` bytes as a table. B_BAD_DATA for anything that breaks the layout:
// a short header, a wrong magic or version, a stated size other than `size`, a count the
// bytes cannot hold, a record running past the end, a name with a zero byte or longer than
// kMaxNameLength, padding that is not zero, two records with the same type and id.
status_t Parse(const uint8* bytes, size_t size, ResourceItemList* items);

// Writes the table of `items` (as given: no checks on sizes; BResources keeps them valid).
status_t Write(const ResourceItemList& items, BDataIO* target);

} // namespace ResourceTable
