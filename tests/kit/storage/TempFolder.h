// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Creates a uniquely named folder under the system's temporary directory, builds paths and small
// files below it, and deletes the whole tree on destruction.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelle-storage-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs a modifiable buffer,
        // and its result points into pattern until fPath copies it.
        char* made = mkdtemp(pattern.data());
        fPath = made != nullptr ? made : "";
    }
    ~TempFolder()
    {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(fPath, ignored);
    }

    const std::string& Path() const { return fPath; }
    std::string operator/(const std::string& leaf) const { return fPath + "/" + leaf; }

    void WriteFile(const std::string& leaf, const std::string& contents) const
    {
        std::ofstream(*this / leaf, std::ios::binary) << contents;
    }
    std::string ReadFile(const std::string& leaf) const
    {
        std::ifstream in(*this / leaf, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string fPath;
};
