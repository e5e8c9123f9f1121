// Feeds arbitrary bytes to BMessage::Unflatten; whatever it accepts must flatten again to the
// same bytes, read back, and have every item reachable.
#include <Message.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMessage message;
    if (message.Unflatten(reinterpret_cast<const char*>(data), ssize_t(size)) != B_OK) {
        Check(message.IsEmpty() && message.what == 0);
        return 0;
    }
    std::vector<char> again(size_t(message.FlattenedSize()));
    Check(message.Flatten(again.data(), ssize_t(again.size())) == B_OK);
    // The format is canonical: an accepted message is its own flattened form (trailing bytes
    // after it are ignored).
    Check(again.size() <= size && std::memcmp(again.data(), data, again.size()) == 0);

    const char* name;
    type_code type;
    int32 count;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
        for (int32 item = 0; item < count; item++) {
            const void* bytes;
            ssize_t itemSize;
            Check(message.FindData(name, type, item, &bytes, &itemSize) == B_OK);
            if (type == B_MESSAGE_TYPE) {
                BMessage nested;
                Check(message.FindMessage(name, item, &nested) == B_OK);
            } else if (type == B_STRING_TYPE) {
                const char* text;
                Check(message.FindString(name, item, &text) == B_OK
                    && std::strlen(text) + 1 == size_t(itemSize));
            } else if (type == B_REF_TYPE) {
                entry_ref ref;
                Check(message.FindRef(name, item, &ref) == B_OK);
            }
        }
    }
    (void)message.ToString();
    return 0;
}
