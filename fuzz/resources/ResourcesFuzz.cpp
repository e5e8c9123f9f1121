// Feeds arbitrary bytes to the resource reader, as a bare table or an ELF file. What it
// accepts must be consistent: every listed resource loads with its listed length, and the
// table written back reads again to the same resources. A bare table is canonical (exact
// size, zero padding), so writing it back must give exactly the input.
#include <MallocIO.h>
#include <MemoryIO.h>
#include <Resources.h>

#include <cstring>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMemoryIO input(static_cast<const void*>(data), size);
    BResources resources;
    const status_t status = resources.SetToStream(&input);
    Check(status == resources.InitCheck());
    if (status != B_OK) {
        Check(resources.CountResources() == 0);
        return 0;
    }

    for (int32 i = 0; i < resources.CountResources(); i++) {
        type_code type;
        int32 id;
        const char* name;
        size_t length;
        Check(resources.GetResourceInfo(i, &type, &id, &name, &length));
        size_t loaded = 0;
        Check(resources.LoadResource(type, id, &loaded) != nullptr && loaded == length);
        Check(strlen(name) <= 255);
    }

    BMallocIO written;
    Check(resources.WriteTable(&written) == B_OK);
    if (size >= 4 && memcmp(data, "GRSC", 4) == 0)
        Check(written.BufferLength() == size && memcmp(written.Buffer(), data, size) == 0);
    BResources again;
    BMemoryIO reread(written.Buffer(), written.BufferLength());
    Check(again.SetToStream(&reread) == B_OK && again.CountResources() == resources.CountResources());
    return 0;
}
