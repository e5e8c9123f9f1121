/*
 * Gives a test a folder of its own on disk and clears it away afterwards. Problems in setting up
 * are reported as test failures rather than thrown, so the test body carries on after them.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gy-panel-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the path may be
    // kept only after the call.
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "mkdtemp failed";
    fPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // A test may have taken the permissions away from a folder inside.
    for (auto it = std::filesystem::recursive_directory_iterator(
             fPath, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The body runs before the iterator steps into the folder, so the permissions are back in
        // time for the descent. is_directory follows links, and without the second check a link
        // would change its target outside this tree.
        if (it->is_directory(error) && !it->is_symlink(error))
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(fPath, error);
}

void TempFolder::File(const char* relative, const std::string& contents) const
{
    std::ofstream out(fPath + "/" + relative, std::ios::binary);
    out << contents;
    if (!out)
        ADD_FAILURE() << "could not write " << relative;
}

void TempFolder::Folder(const char* relative) const
{
    std::error_code error;
    // The result is false also when the folder already exists, so creating the same one twice
    // fails the test.
    if (!std::filesystem::create_directories(fPath + "/" + relative, error))
        ADD_FAILURE() << "could not create " << relative;
}

std::string TempFolder::Read(const char* relative) const
{
    std::ifstream in(fPath + "/" + relative, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}
