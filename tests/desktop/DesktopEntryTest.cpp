// The desktop entry and the AppStream metainfo: accepted by the desktop's own validators,
// holding the values the menus and software centres show, and naming the window class the
// program really gives its windows.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "DesktopFiles.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using desktop::BuildPath;
using desktop::SourcePath;

const char* const kEntry = "desktop/gyrelle.desktop";
const char* const kMetainfo = "desktop/com.tolvan.Gyrelle.metainfo.xml";

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> EntryKeys()
{
    std::istringstream lines(desktop::ReadFile(SourcePath(kEntry)));
    std::map<std::string, std::string> keys;
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[')
            inGroup = line == "[Desktop Entry]";
        const size_t equals = line.find('=');
        if (inGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(DesktopEntry, ValidatorsAcceptTheEntryAndTheMetainfo)
{
    // Each validator's exit status, and the marks of its errors and warnings (the notes
    // that only suggest something are allowed).
    struct Validator
    {
        std::string command;
        std::vector<std::string> marks;
    };
    const Validator validators[] = {
        {"desktop-file-validate " + SourcePath(kEntry), {"error:", "warning:"}},
        {"appstreamcli validate --no-net " + BuildPath(kMetainfo), {"E:", "W:"}},
    };
    for (const Validator& validator : validators) {
        int status = -1;
        const std::string output = e2e::Run(validator.command + " 2>&1", &status);
        EXPECT_EQ(status, 0) << validator.command << "\n" << output;
        for (const std::string& mark : validator.marks)
            EXPECT_EQ(output.find(mark), std::string::npos) << validator.command << "\n" << output;
    }
}

TEST(DesktopEntry, NamesTheProgramAndOffersToOpenNothing)
{
    const std::map<std::string, std::string> keys = EntryKeys();
    const std::pair<const char*, const char*> expected[] = {
        {"Type", "Application"},
        {"Name", "Gyrelle"},
        {"Comment", "Draws spiral curves"},
        {"Categories", "Graphics;"},
        {"Exec", "gyrelle"},
        {"Icon", "gyrelle"},
        {"StartupWMClass", "Gyrelle"},
    };
    for (const auto& [key, value] : expected) {
        auto found = keys.find(key);
        ASSERT_NE(found, keys.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
    // The program ignores files handed to it at launch, so the entry claims no types and
    // passes no file arguments.
    EXPECT_EQ(keys.count("MimeType"), 0u);
    EXPECT_EQ(keys.at("Exec").find('%'), std::string::npos);
    EXPECT_EQ(keys.count("DBusActivatable"), 0u);
}

TEST(DesktopEntry, MetainfoDescribesThisRelease)
{
    const std::string metainfo = desktop::ReadFile(BuildPath(kMetainfo));
    const char* const expected[] = {
        "<id>com.tolvan.Gyrelle</id>",
        "<name>Gyrelle</name>",
        "<summary>Draws spiral curves</summary>",
        "<p>This application draws spiral curves.</p>",
        "<launchable type=\"desktop-id\">gyrelle.desktop</launchable>",
        "<release version=\"1.5.0\"",
        "<binary>gyrelle</binary>",
        "<developer_name>Tolvan</developer_name>",
        "<project_license>MIT</project_license>",
        "<metadata_license>CC0-1.0</metadata_license>",
    };
    for (const char* text : expected)
        EXPECT_NE(metainfo.find(text), std::string::npos) << text << " in\n" << metainfo;
    // The project has no home on the web yet, and the metainfo names none it does not have.
    for (const char* absent : {"example.", "<url", "<screenshot"})
        EXPECT_EQ(metainfo.find(absent), std::string::npos) << absent << " in\n" << metainfo;
}

// The window manager groups windows under the class of WM_CLASS; the entry's StartupWMClass
// must be exactly that class for the menu's launcher to find its windows.
TEST(DesktopEntry, StartupWMClassIsTheClassOfTheProgramsWindow)
{
    e2e::XSession x;
    ASSERT_TRUE(x.IsUp());
    const std::string binary = BuildPath("gyrelle");
    x.Start({binary});
    std::string window;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            window = x.FindWindow("^Gyrelle v1.5$");
            return !window.empty();
        },
        60s))
        << x.ErrorsOf(binary);
    const std::string property = x.X("xprop -id " + window + " WM_CLASS");
    EXPECT_EQ(property, "WM_CLASS(STRING) = \"gyrelle\", \"" + EntryKeys().at("StartupWMClass") + "\"\n");
}

} // namespace
