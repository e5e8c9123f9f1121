// What the resource tests share: a private folder, files as bytes, tables made from entries,
// and the check that a BResources holds exactly a list of entries.
#pragma once

#include "TestTable.h"

#include <MallocIO.h>
#include <MemoryIO.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Supplies the steps that the resource tests are built from. AddAll turns entries into a
// BResources, TableBytes writes one out as bytes, ReadTable loads such bytes again, and
// ExpectEntries compares the result with the entries. ScratchFolder gives a test its own
// directory, which goes away with the object, and ReadBytes and WriteBytes move whole files in and
// out of it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelle-resources-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the pattern itself, so it needs a writable
        // buffer.
        const char* made = mkdtemp(pattern.data());
        fPath = made != nullptr ? made : "";
    }
    ~ScratchFolder()
    {
        // The overload that takes an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(fPath, ignored);
    }
    std::string operator/(const std::string& leaf) const { return fPath + "/" + leaf; }

private:
    std::string fPath;
};

inline std::vector<uint8> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8>& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read straight afterwards.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void AddAll(BResources& resources, const std::vector<testtable::Entry>& entries)
{
    for (const testtable::Entry& entry : entries) {
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_EQ(resources.AddResource(entry.type, entry.id, entry.data.data(), entry.data.size(),
                      entry.name.empty() ? nullptr : entry.name.c_str()),
            B_OK);
    }
}

inline std::vector<uint8> TableBytes(const BResources& resources)
{
    BMallocIO stream;
    // ASSERT_EQ cannot be used here, because it returns without a value.
    EXPECT_EQ(resources.WriteTable(&stream), B_OK);
    const uint8* start = static_cast<const uint8*>(stream.Buffer());
    // The bytes are copied out because the buffer belongs to the local stream.
    return std::vector<uint8>(start, start + stream.BufferLength());
}

inline std::vector<uint8> TableBytes(const std::vector<testtable::Entry>& entries)
{
    BResources resources;
    AddAll(resources, entries);
    return TableBytes(resources);
}

inline status_t ReadTable(BResources& resources, const std::vector<uint8>& bytes)
{
    BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
    return resources.SetToStream(&stream);
}

// The resources, in order, are exactly `entries`, and each is found by id and by name.
inline void ExpectEntries(BResources& resources, const std::vector<testtable::Entry>& entries)
{
    ASSERT_EQ(resources.CountResources(), int32(entries.size()));
    for (size_t i = 0; i < entries.size(); i++) {
        const testtable::Entry& entry = entries[i];
        SCOPED_TRACE("resource " + std::to_string(i) + " \"" + entry.name + "\"");
        type_code type = 0;
        int32 id = 0;
        const char* name = nullptr;
        size_t length = 0;
        ASSERT_TRUE(resources.GetResourceInfo(int32(i), &type, &id, &name, &length));
        EXPECT_EQ(type, entry.type);
        EXPECT_EQ(id, entry.id);
        // An unnamed resource must report an empty string, as a null pointer would not compare
        // equal to "".
        EXPECT_STREQ(name, entry.name.c_str());
        EXPECT_EQ(length, entry.data.size());

        // The odd starting value shows whether the call sets the size, even to 0 for an empty
        // resource, whose data pointer must still not be null.
        size_t size = 12345;
        const uint8* data = static_cast<const uint8*>(resources.LoadResource(entry.type, entry.id, &size));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(size, entry.data.size());
        EXPECT_EQ(std::vector<uint8>(data, data + size), entry.data);
        EXPECT_TRUE(resources.HasResource(entry.type, entry.id));
        if (!entry.name.empty()) {
            // Both lookups must give the same pointer, so names have to be unique within a type in
            // the entries passed in.
            EXPECT_EQ(resources.LoadResource(entry.type, entry.name.c_str(), &size), data);
            EXPECT_TRUE(resources.HasResource(entry.type, entry.name.c_str()));
        }
    }
    EXPECT_FALSE(resources.GetResourceInfo(int32(entries.size()), nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(resources.GetResourceInfo(-1, nullptr, nullptr, nullptr, nullptr));
}
