// Writes the resource table stored in the gyrelle executable: its type, signature, the file
// types it offers to open, its version, its two palette icons and its launch mode.
//   gyrelle-appresources <32 x 32 icon> <16 x 16 icon> <table>
// The icons are palette indices, one byte a pixel, as tools/icons draws them.
#include <File.h>
#include <Message.h>
#include <Resources.h>
#include <TypeConstants.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const type_code kVersionType = 'APPV';
const type_code kFlagsType = 'APPF';
const type_code kLargeIconType = 'ICON';
const type_code kMiniIconType = 'MICN';
const uint32 kMultipleLaunch = 0x1;
const uint32 kVarietyFinal = 5;
const size_t kShortInfoSize = 64;
const size_t kLongInfoSize = 256;

void AppendUint32(std::vector<uint8>& bytes, uint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8>(value >> shift));
}

// One version record: five little-endian numbers, then the two texts in fixed, zero-padded
// fields. The executable carries two: the application's own and an all-zero second one.
void AppendVersionRecord(
    std::vector<uint8>& bytes, const uint32 (&numbers)[5], const char* shortInfo, const char* longInfo)
{
    for (uint32 number : numbers)
        AppendUint32(bytes, number);
    for (const auto& [text, size] :
        {std::pair {shortInfo, kShortInfoSize}, std::pair {longInfo, kLongInfoSize}}) {
        const size_t start = bytes.size();
        bytes.resize(start + size, 0);
        std::memcpy(&bytes[start], text, std::min(std::strlen(text), size - 1));
    }
}

bool ReadIcon(const char* path, size_t expectedSize, std::vector<uint8>* pixels)
{
    BFile file(path, B_READ_ONLY);
    off_t size = 0;
    if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK || size != static_cast<off_t>(expectedSize))
        return false;
    pixels->resize(expectedSize);
    return file.ReadAt(0, pixels->data(), expectedSize) == static_cast<ssize_t>(expectedSize);
}

// MIME strings are stored with their terminating zero.
status_t AddMimeString(BResources& resources, int32 id, const char* name, const char* mime)
{
    return resources.AddResource(B_MIME_STRING_TYPE, id, mime, std::strlen(mime) + 1, name);
}

status_t AddFileTypes(BResources& resources)
{
    BMessage types(0);
    status_t status = types.AddString("types", "image");
    if (status != B_OK)
        return status;
    std::vector<char> flat(types.FlattenedSize());
    status = types.Flatten(flat.data(), flat.size());
    if (status != B_OK)
        return status;
    return resources.AddResource(B_MESSAGE_TYPE, 1, flat.data(), flat.size(), "BEOS:FILE_TYPES");
}

status_t AddVersion(BResources& resources)
{
    std::vector<uint8> version;
    AppendVersionRecord(version,
        {GYRELLE_VERSION_MAJOR, GYRELLE_VERSION_MIDDLE, GYRELLE_VERSION_MINOR, kVarietyFinal, 0},
        "Draws spiral curves", "This application draws spiral curves.");
    AppendVersionRecord(version, {0, 0, 0, 0, 0}, "", "");
    return resources.AddResource(kVersionType, 1, version.data(), version.size(), "BEOS:APP_VERSION");
}

status_t AddFlags(BResources& resources)
{
    std::vector<uint8> flags;
    AppendUint32(flags, kMultipleLaunch);
    return resources.AddResource(kFlagsType, 1, flags.data(), flags.size(), "BEOS:APP_FLAGS");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <32x32 icon> <16x16 icon> <table>\n", argv[0]);
        return 2;
    }
    std::vector<uint8> largeIcon;
    std::vector<uint8> miniIcon;
    if (!ReadIcon(argv[1], 32 * 32, &largeIcon) || !ReadIcon(argv[2], 16 * 16, &miniIcon)) {
        std::fprintf(stderr, "%s: the icons must be files of 1024 and 256 palette indices\n", argv[0]);
        return 1;
    }

    BResources resources;
    const status_t results[] = {
        AddMimeString(resources, 2, "BEOS:TYPE", "application/x-vnd.Be-elfexecutable"),
        AddMimeString(resources, 1, "BEOS:APP_SIG", "application/x-vnd.Tolvan-Gyrelle-v1.5"),
        AddFileTypes(resources),
        AddVersion(resources),
        resources.AddResource(kLargeIconType, 101, largeIcon.data(), largeIcon.size(), "BEOS:L:STD_ICON"),
        resources.AddResource(kMiniIconType, 101, miniIcon.data(), miniIcon.size(), "BEOS:M:STD_ICON"),
        AddFlags(resources),
    };
    for (status_t result : results) {
        if (result != B_OK) {
            std::fprintf(
                stderr, "%s: could not build the table (error %d)\n", argv[0], static_cast<int>(result));
            return 1;
        }
    }

    // Written beside the target and renamed over it, so that a failed run never leaves a
    // half table for the link step.
    const std::string partial = std::string(argv[3]) + ".partial";
    {
        BFile out(partial.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
        if (out.InitCheck() != B_OK || resources.WriteTable(&out) != B_OK) {
            std::fprintf(stderr, "%s: could not write %s\n", argv[0], partial.c_str());
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "%s: could not replace %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
