// The Debian package, made with cpack into a folder of its own from the built tree: its
// control fields, its files and its binary; then, as root on a machine with apt, installed,
// started from its installed path under Xvfb, and removed again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "DesktopFiles.h"
#include "FileLock.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using desktop::BuildPath;

// The path of the package built into `folder`, or "" (with the reason in `log`).
std::string BuildPackage(const std::string& folder, std::string* log)
{
    int status = -1;
    {
        FileLock lock(BuildPath("desktop-install.lock"));
        // Without the lock nothing is built, and `log` stays as the caller passed it.
        if (!lock.Held())
            return "";
        *log = e2e::Run(
            "cpack -G DEB -B " + folder + " --config " + BuildPath("CPackConfig.cmake") + " 2>&1", &status);
    }
    if (status != 0)
        return "";
    // Looks for the file by the start of its name and its extension, as the part between them is
    // not fixed here.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("gyrelle_1.5.0_", 0) == 0 && entry.path().extension() == ".deb")
            return entry.path().string();
    }
    return "";
}

// The trailing newlines that dpkg-deb prints are cut off so that values compare exactly; line
// breaks inside a value stay.
std::string Field(const std::string& deb, const std::string& name)
{
    std::string value = e2e::Run("dpkg-deb -f " + deb + " " + name);
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// Builds a fresh package for each test. When an assertion in SetUp fails, the test's body is
// skipped but TearDown still removes the folder.
class Package : public testing::Test
{
protected:
    void SetUp() override
    {
        fFolder = desktop::MakeTempFolder();
        ASSERT_FALSE(fFolder.empty());
        std::string log;
        fDeb = BuildPackage(fFolder, &log);
        ASSERT_FALSE(fDeb.empty()) << log;
    }
    void TearDown() override { desktop::RemoveTree(fFolder); }

    std::string fFolder;
    std::string fDeb;
};

TEST_F(Package, ControlFieldsNameTheProgramAndItsLibraries)
{
    std::string architecture = e2e::Run("dpkg --print-architecture");
    // Keeps the first line without its newline.
    architecture = architecture.substr(0, architecture.find('\n'));
    const std::pair<std::string, std::string> fields[] = {
        {"Package", "gyrelle"},
        {"Version", "1.5.0"},
        {"Section", "graphics"},
        {"Architecture", architecture},
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(Field(fDeb, name), value) << name;
    EXPECT_NE(Field(fDeb, "Maintainer").find('@'), std::string::npos);
    // The first line must be exactly this text. Field cuts trailing newlines, so the newline here
    // also requires a longer description to follow.
    EXPECT_EQ(Field(fDeb, "Description").rfind("Draws spiral curves\n", 0), 0u);

    // The libraries the binary links, as dpkg-shlibdeps found their packages.
    const std::string depends = ", " + Field(fDeb, "Depends") + ",";
    // `depends` has a comma at both ends, so each package stands between ", " and either a space
    // (before a version bound) or a comma. A plain search for libc6 would also accept libc6-dev.
    for (const char* package : {"libc6", "libstdc++6", "libx11-6", "libxext6", "libpng16-16", "libfreetype6",
             "libfontconfig1", "libjpeg62-turbo"})
        EXPECT_TRUE(depends.find(", " + std::string(package) + " ") != std::string::npos
            || depends.find(", " + std::string(package) + ",") != std::string::npos)
            << package << " in " << depends;
}

TEST_F(Package, HoldsExactlyTheProgramsFilesAndTheBinaryKeepsItsResources)
{
    std::istringstream listing(e2e::Run("dpkg-deb -c " + fDeb));
    std::set<std::string> files;
    std::string line;
    while (std::getline(listing, line)) {
        // The path is the last column of the listing. Folders end in a slash and are passed over,
        // and the leading "./" is cut: "./usr/bin/gyrelle" becomes "usr/bin/gyrelle", the form
        // InstalledFiles uses.
        const std::string path = line.substr(line.rfind(' ') + 1);
        if (path.back() != '/')
            files.insert(path.substr(path.find_first_not_of("./")));
    }
    EXPECT_EQ(files, desktop::InstalledFiles("usr"));

    const std::string root = fFolder + "/root";
    int status = -1;
    // Unpacks the files without installing the package, so this needs no root.
    e2e::Run("dpkg-deb -x " + fDeb + " " + root, &status);
    ASSERT_EQ(status, 0);
    status_t packaged = B_ERROR;
    status_t built = B_ERROR;
    EXPECT_NE(
        desktop::ReadFile(root + "/usr/share/doc/gyrelle/copyright").find("License: MIT"), std::string::npos);
    EXPECT_NE(e2e::Run("zcat " + root + "/usr/share/doc/gyrelle/changelog.gz").find("Gyrelle 1.5.0"),
        std::string::npos);
    EXPECT_EQ(desktop::ResourcesOf(root + "/usr/bin/gyrelle", &packaged),
        desktop::ResourcesOf(BuildPath("resources/gyrelle.rsrc"), &built));
    EXPECT_EQ(packaged, B_OK);
    EXPECT_EQ(built, B_OK);
}

bool Installed()
{
    // An installed package reads "install ok installed"; one removed with its configuration left
    // reads "deinstall ok config-files", which does not match. For an unknown package nothing
    // reaches the output.
    return e2e::Run("dpkg-query -W -f='${Status}' gyrelle 2>/dev/null").find("ok installed")
        != std::string::npos;
}

std::string Remove(int* status)
{
    // apt waits up to 300 seconds for the package database if another process has it locked, and
    // asks no questions.
    return e2e::Run(
        "DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=300 gyrelle 2>&1", status);
}

// Removes the package again when the test stops early.
struct Removal
{
    // Set when the test does the removal itself, so that the destructor does not repeat it.
    bool done = false;
    ~Removal()
    {
        if (!done)
            Remove(nullptr);
    }
};

// The number after `key`, with the spaces before it skipped. A missing key gives -1, which the
// size checks of the caller reject.
int GeometryValue(const std::string& info, const std::string& key)
{
    const size_t at = info.find(key);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + key.size());
}

TEST_F(Package, InstallsWithAptAndStartsFromTheInstalledPath)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installing the package with apt needs root (CI runs as root)";
    if (e2e::Run("command -v apt-get").empty())
        GTEST_SKIP() << "no apt-get on this machine";
    // One package install on the machine at a time, from any build tree.
    FileLock machine((std::filesystem::temp_directory_path() / "gyrelle-package-install.lock").string());
    ASSERT_TRUE(machine.Held());
    // Asked with the machine's lock held, so a package that another run of this test has installed
    // for a while is not taken for one that was here before.
    if (Installed())
        GTEST_SKIP() << "gyrelle is already installed here; removing it afterwards would not leave the "
                        "machine as it was";

    int status = -1;
    // fDeb contains slashes, which makes apt take it as a file and not as a package's name.
    const std::string log = e2e::Run(
        "DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=300 " + fDeb + " 2>&1",
        &status);
    // Stands before the assertion on the status, so a half-finished install is undone too. Being
    // declared after `machine`, it is destroyed first, and the removal happens while the lock is
    // still held.
    Removal removal;
    ASSERT_EQ(status, 0) << log;
    ASSERT_TRUE(Installed());
    ASSERT_EQ(access("/usr/bin/gyrelle", X_OK), 0);
    for (const std::string& file : desktop::InstalledFiles("usr"))
        EXPECT_TRUE(std::filesystem::exists("/" + file)) << file;

    {
        // The session lives in a block of its own and ends before the package is removed.
        e2e::XSession x;
        ASSERT_TRUE(x.IsUp());
        e2e::Child* program = x.Start({"/usr/bin/gyrelle"});
        std::string window;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                std::istringstream ids(x.X("xdotool search --onlyvisible --class Gyrelle"));
                // Several windows may match; the first id is taken, and the wait goes on while
                // there is none.
                return static_cast<bool>(std::getline(ids, window)) && !window.empty();
            },
            60s))
            << x.ErrorsOf("/usr/bin/gyrelle");

        // The window shows its grey panel and canvas (216, 216, 216) over most of its area.
        const std::string info = x.X("xwininfo -id " + window);
        const int left = GeometryValue(info, "Absolute upper-left X:");
        const int top = GeometryValue(info, "Absolute upper-left Y:");
        const int width = GeometryValue(info, "Width:");
        const int height = GeometryValue(info, "Height:");
        ASSERT_GT(width, 100) << info;
        ASSERT_GT(height, 100) << info;
        int grey = 0;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                // Each try counts a new screenshot from zero, as the window may not be painted
                // yet. A window of 600 by 400 needs more than 120,000 grey pixels.
                grey = 0;
                for (const e2e::Rgb& p :
                    e2e::XSession::Pixels(x.Screenshot("installed.png"), left, top, width, height))
                    grey += p == e2e::Rgb {216, 216, 216};
                return grey > width * height / 2;
            },
            30s))
            << grey << " grey pixels of " << width * height;

        // The key is sent to no named window, so the pointer is first put on the middle of the
        // program's window, which receives the key where the focus follows the pointer.
        x.X("xdotool mousemove " + std::to_string(left + width / 2) + " " + std::to_string(top + height / 2)
            + " key ctrl+q");
        int exitStatus = -1;
        EXPECT_TRUE(e2e::WaitUntil([&] { return program->Exited(&exitStatus); }));
        // A clean exit is required; the initial -1 fails here if the program never ended.
        EXPECT_EQ(exitStatus, 0);
    }

    // Set before the call, so that a failed removal is reported below and not tried again by the
    // destructor.
    removal.done = true;
    const std::string removeLog = Remove(&status);
    EXPECT_EQ(status, 0) << removeLog;
    // Checks dpkg's record and then the disk itself.
    EXPECT_FALSE(Installed());
    EXPECT_FALSE(std::filesystem::exists("/usr/bin/gyrelle"));
}

} // namespace
