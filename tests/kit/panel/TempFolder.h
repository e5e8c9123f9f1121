// A fresh folder under the system's temporary folder for one test, removed with all it
// holds when the test ends.
#pragma once

#include <filesystem>
#include <string>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return fPath; }
    // Creates a file (with `contents`) or a folder at a path relative to this folder.
    void File(const char* relative, const std::string& contents = std::string()) const;
    void Folder(const char* relative) const;
    std::string Read(const char* relative) const;

private:
    std::string fPath;
};
