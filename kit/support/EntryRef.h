// entry_ref: the kit's reference to an entry (file or folder) of the file system.
#pragma once

#include <string>

// An entry is named by the absolute path of the folder that holds it and its leaf name; the
// entry itself need not exist. A default reference has both empty and refers to nothing.
// References travel in messages as B_REF_TYPE ('RREF').
struct entry_ref
{
    std::string directory; // absolute folder path, e.g. "/home/ann/pictures"
    std::string name; // leaf name without any '/', e.g. "curve.png"

    entry_ref() = default;
    entry_ref(std::string dir, std::string leaf)
        : directory(std::move(dir))
        , name(std::move(leaf))
    {
    }

    // True when both parts are set: the directory absolute and the name a plain leaf.
    bool IsSet() const
    {
        return !directory.empty() && directory[0] == '/' && !name.empty()
            && name.find('/') == std::string::npos;
    }

    bool operator==(const entry_ref& other) const = default;
    bool operator<(const entry_ref& other) const
    {
        return directory != other.directory ? directory < other.directory : name < other.name;
    }
};
