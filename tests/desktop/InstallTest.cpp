// `cmake --install` into a staging root with a prefix of its own: exactly the program's
// files arrive, the binary still carries its resources, and the uninstall script takes them
// all away again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DesktopFiles.h"
#include "FileLock.h"
#include "XSession.h"

namespace {

using desktop::BuildPath;
using desktop::SourcePath;

// Width and height from a PNG's header chunk; 0, 0 when it is not a PNG.
std::pair<int, int> PngSize(const std::string& bytes)
{
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // 24 bytes hold the signature (8), the chunk's length (4), its type (4), the width (4) and the
    // height (4).
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // PNG stores numbers with the high byte first. The cast to uint8 keeps bytes above 127 from
    // turning negative where char is signed: 00 00 01 F5 gives 256 + 245 = 501.
    const auto be32 = [&](size_t at) {
        return int(uint8(bytes[at])) << 24 | int(uint8(bytes[at + 1])) << 16 | int(uint8(bytes[at + 2])) << 8
            | int(uint8(bytes[at + 3]));
    };
    return {be32(16), be32(20)};
}

TEST(Install, StagesExactlyTheProgramsFilesAndUninstallRemovesThem)
{
    const std::string root = desktop::MakeTempFolder();
    ASSERT_FALSE(root.empty());
    // Kept beside the root, not in it, so that the manifest does not show up among the installed
    // files.
    const std::string manifest = root + "-manifest.txt";
    {
        // Held until the manifest has been copied, because another install from this tree would
        // rewrite it; the uninstall below works from the copy.
        FileLock lock(BuildPath("desktop-install.lock"));
        ASSERT_TRUE(lock.Held());
        int status = -1;
        const std::string output = e2e::Run(
            "DESTDIR=" + root + " cmake --install " + BuildPath("") + " --prefix /opt/gyrelle-test 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
        e2e::Run("cp " + BuildPath("install_manifest.txt") + " " + manifest, &status);
        ASSERT_EQ(status, 0);
    }

    EXPECT_EQ(desktop::FilesUnder(root), desktop::InstalledFiles("opt/gyrelle-test"));
    const std::string prefix = root + "/opt/gyrelle-test";

    struct stat info
    {
    };
    ASSERT_EQ(stat((prefix + "/bin/gyrelle").c_str(), &info), 0);
    // The execute bit must be set for owner, group and others alike.
    EXPECT_EQ(info.st_mode & 0111, 0111u);
    status_t installedStatus = B_ERROR;
    status_t builtStatus = B_ERROR;
    // Two failed reads would give two equal empty lists, so both statuses are checked as well.
    EXPECT_EQ(desktop::ResourcesOf(prefix + "/bin/gyrelle", &installedStatus),
        desktop::ResourcesOf(BuildPath("resources/gyrelle.rsrc"), &builtStatus));
    EXPECT_EQ(installedStatus, B_OK);
    EXPECT_EQ(builtStatus, B_OK);

    const std::pair<std::string, std::string> copies[] = {
        {"share/applications/gyrelle.desktop", SourcePath("desktop/gyrelle.desktop")},
        {"share/metainfo/com.tolvan.Gyrelle.metainfo.xml",
            BuildPath("desktop/com.tolvan.Gyrelle.metainfo.xml")},
        {"share/icons/hicolor/scalable/apps/gyrelle.svg", BuildPath("icons/gyrelle.svg")},
    };
    for (const auto& [installed, original] : copies)
        EXPECT_EQ(desktop::ReadFile(prefix + "/" + installed), desktop::ReadFile(original)) << installed;
    for (int size : {16, 32, 48, 128, 256}) {
        const std::string s = std::to_string(size);
        EXPECT_EQ(
            PngSize(desktop::ReadFile(prefix + "/share/icons/hicolor/" + s + "x" + s + "/apps/gyrelle.png")),
            std::make_pair(size, size));
    }
    // The staged programs find their translator modules beside them, wherever the prefix is.
    int status = -1;
    const std::string picture = root + "/curve.png";
    const std::string rendered
        = e2e::Run(prefix + "/bin/gyrelle-render --curve 250,200,100 -o " + picture + " 2>&1", &status);
    EXPECT_EQ(status, 0) << rendered;
    EXPECT_EQ(PngSize(desktop::ReadFile(picture)), std::make_pair(501, 502)) << rendered;
    // The picture is no installed file and the uninstall would leave it behind, so it goes first,
    // or the root would not come out empty.
    std::remove(picture.c_str());

    // The same DESTDIR as for the install, since the files lie under the staging root.
    const std::string output = e2e::Run("DESTDIR=" + root + " cmake -DMANIFEST=" + manifest + " -P "
            + SourcePath("desktop/Uninstall.cmake") + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
    // FilesUnder lists no plain folders, so empty ones left behind do not fail this.
    EXPECT_EQ(desktop::FilesUnder(root), std::set<std::string> {});
    desktop::RemoveTree(root);
    std::remove(manifest.c_str());
}

} // namespace
