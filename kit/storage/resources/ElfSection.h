// Finds a named section in a little-endian ELF file (32-bit or 64-bit) through the section
// header string table. Every offset, size and count is checked against the file's size
// before it is used.
#pragma once

#include <SupportDefs.h>

class BPositionIO;

namespace ElfSection {

// True when the first bytes of a file are the ELF magic.
bool HasElfMagic(const uint8* start, size_t length);

// Where the contents of the section called `name` lie in `file` (`fileSize` bytes long).
// B_ENTRY_NOT_FOUND when the file has no such section (or no sections at all);
// B_NOT_SUPPORTED for a big-endian or otherwise foreign ELF; B_BAD_DATA when the headers
// contradict themselves or point outside the file; a read error of the file as it came.
status_t Find(BPositionIO* file, off_t fileSize, const char* name, off_t* outOffset, uint64* outSize);

} // namespace ElfSection
