/*
 * Gives the desktop tests their paths, file contents, temporary folders, file lists and resource
 * tables. Failures come back as values instead of exceptions in most helpers: an empty string, an
 * empty set or a status. FilesUnder and InstalledFiles both speak of paths relative to a root, so
 * a test can compare what arrived with what should have arrived in one step.
 */
#include "DesktopFiles.h"

#include <File.h>
#include <Resources.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace desktop {

std::string BuildPath(const std::string& relative)
{
    return std::string(GYRELLE_BINARY_DIR) + "/" + relative;
}

std::string SourcePath(const std::string& relative)
{
    return std::string(GYRELLE_SOURCE_DIR) + "/" + relative;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MakeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gyrelle-desktop-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so the pattern must be a writable string
    // and is itself the result.
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

void RemoveTree(const std::string& path)
{
    // Cleaning up must not fail a test, so errors are dropped.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::set<std::string> FilesUnder(const std::string& root)
{
    std::set<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_directory follows links, so a link to a folder needs the second condition to be
        // listed.
        if (!it->is_directory() || it->is_symlink())
            files.insert(std::filesystem::relative(it->path(), root).string());
    }
    return files;
}

std::vector<Resource> ResourcesOf(const std::string& path, status_t* status)
{
    BFile file(path.c_str(), B_READ_ONLY);
    BResources resources(&file);
    *status = resources.InitCheck();
    std::vector<Resource> list;
    type_code type;
    int32 id;
    const char* name;
    size_t length;
    // Indices run from 0 until the table has no further entry. Names and bytes are copied into the
    // list, which outlives the BResources object.
    for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
        size_t size = 0;
        const uint8* data = static_cast<const uint8*>(resources.LoadResource(type, id, &size));
        list.push_back({type, id, name, std::vector<uint8>(data, data + size)});
    }
    return list;
}

std::set<std::string> InstalledFiles(const std::string& prefix)
{
    std::set<std::string> files {
        prefix + "/bin/gyrelle",
        prefix + "/bin/gyrelle-render",
        prefix + "/share/applications/gyrelle.desktop",
        prefix + "/share/metainfo/com.tolvan.Gyrelle.metainfo.xml",
        prefix + "/share/icons/hicolor/scalable/apps/gyrelle.svg",
        prefix + "/share/doc/gyrelle/copyright",
        prefix + "/share/doc/gyrelle/changelog.gz",
    };
    // Five icons and five codecs join the seven fixed paths, 17 in all.
    for (int size : {16, 32, 48, 128, 256}) {
        const std::string s = std::to_string(size);
        files.insert(prefix + "/share/icons/hicolor/" + s + "x" + s + "/apps/gyrelle.png");
    }
    for (const char* codec : {"png", "jpeg", "webp", "tiff", "gif"})
        files.insert(prefix + "/lib/gyrelle/translators/" + codec + ".so");
    return files;
}

} // namespace desktop
