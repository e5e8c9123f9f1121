// Path arithmetic shared by the storage kit's classes. Paths are
// handled as text: made absolute and cleaned of ".", ".." and repeated slashes without
// asking the file system, so a path may name an entry that does not exist yet.
#pragma once

#include <EntryRef.h>
#include <SupportDefs.h>

#include <string>

namespace kit {

// The absolute, lexically normalised form of path (relative paths are taken from the
// working directory). Empty when path is empty or the working directory is unknown.
std::string NormalizePath(const std::string& path);

// Parent folder and last component of a normalised absolute path. The parent of "/" is
// "/" and its leaf is empty.
std::string ParentPath(const std::string& path);
std::string LeafName(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& leaf);

// A name that stands for exactly one entry inside a folder: not empty, no "/", not
// "." or "..".
bool IsPlainName(const char* name);

// The absolute path an entry_ref names. The ref's name must be a plain name, or "."
// for the folder itself.
status_t PathFromRef(const entry_ref* ref, std::string* outPath);

} // namespace kit
