/*
 * Fetches properties that other programs write, as a byte string or as a list of longs. Both
 * readers let Xlib allocate each reply and hand it to a guard that frees it on every way out, then
 * copy the data into a container of their own. A property that doesn't fit what the caller asked
 * for gives an empty result.
 */
#include "WindowProperty.h"

namespace server {

namespace {

    // Xlib hands property data out in memory of its own.
    struct XFreeGuard
    {
        unsigned char* data = nullptr;
        ~XFreeGuard()
        {
            if (data != nullptr)
                XFree(data);
        }
    };

    constexpr long kChunkLongs = 16384; // 64 KiB a request

} // namespace

std::optional<std::string> ReadBytesProperty(
    Display* display, Window window, Atom property, size_t maxBytes, bool remove, Atom incr)
{
    std::string bytes;
    bool ok = true;
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        XFreeGuard data;
        if (XGetWindowProperty(display, window, property, offset, kChunkLongs, False, AnyPropertyType, &type,
                &format, &count, &after, &data.data)
                != Success
            || type == None) {
            return std::nullopt;
        }
        // The total is known from the first reply, since after counts the bytes still unread:
        // 65536 read and 40000 to go already fail a limit of 100000. A partial reply must also
        // hold a nonzero multiple of four bytes, or the offset couldn't advance exactly.
        if (format != 8 || type == incr || bytes.size() + count + after > maxBytes
            || (after > 0 && (count == 0 || count % 4 != 0))) {
            ok = false;
            break;
        }
        bytes.append(reinterpret_cast<const char*>(data.data), count);
        if (after == 0)
            break;
        // Offsets count 4-byte units, so a full chunk of 65536 bytes moves it by 16384.
        offset += long(count / 4);
    }
    if (remove)
        XDeleteProperty(display, window, property);
    if (!ok)
        return std::nullopt;
    return bytes;
}

std::vector<unsigned long> ReadLongProperty(
    Display* display, Window window, Atom property, Atom type, size_t maxItems)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    XFreeGuard data;
    if (XGetWindowProperty(display, window, property, 0, long(maxItems), False, type, &actualType, &format,
            &count, &after, &data.data)
            != Success
        || actualType != type || format != 32 || data.data == nullptr) {
        return {};
    }
    // Xlib returns 32-bit items as longs, whatever the size of a long.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data.data);
    return std::vector<unsigned long>(items, items + count);
}

} // namespace server
