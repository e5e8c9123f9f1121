// Kit-internal: the flattened form of BMessage (the format is described in Message.h).
#pragma once

#include <Message.h>

#include <string>

namespace kit {

class MessageCodec
{
public:
    static constexpr int kMaxDepth = 64;

    // The size of a type's items when the type has a fixed size, 0 when its items vary (and
    // must be checked by CheckItem), -1 for types the kit does not know (raw bytes).
    static ssize_t ItemSize(type_code type);
    // True when `item` is a well-formed item of a variable-size type known to the kit.
    static bool CheckItem(type_code type, const std::string& item, int depth);

    static size_t FlattenedSize(const BMessage& message);
    static void Flatten(const BMessage& message, char* buffer);
    // Parses `size` bytes; fills `out` (when not nullptr) only if all of it is well formed.
    // Trailing bytes after the message's own size are ignored at depth 0 and rejected below.
    static status_t Unflatten(const char* data, size_t size, int depth, BMessage* out);
};

} // namespace kit
