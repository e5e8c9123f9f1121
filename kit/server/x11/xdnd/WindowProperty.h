// Reading window properties written by other programs, in bounded chunks.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The bytes of an 8-bit property, read in chunks so that a large one needs no single huge
// reply. nullopt when the property is missing, is not 8-bit, is an INCR announcement
// (`incr`), or holds more than `maxBytes`. With `remove` the property is deleted afterwards,
// whatever it held.
std::optional<std::string> ReadBytesProperty(
    Display* display, Window window, Atom property, size_t maxBytes, bool remove, Atom incr);

// The first `maxItems` values of a 32-bit property of type `type` (ATOM, WINDOW, ...); empty
// when it is missing or of another type or format.
std::vector<unsigned long> ReadLongProperty(
    Display* display, Window window, Atom property, Atom type, size_t maxItems);

} // namespace server
