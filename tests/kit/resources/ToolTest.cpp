// The rsrc tool run as a person would: listing, extracting, and its answers to bad input.
#include "ResourceTestSupport.h"

#include <sys/wait.h>

#include <sstream>

namespace {

// Runs the rsrc program through the shell and judges it by its exit status, standard output and
// standard error, which Run gathers into an Outcome. Each argument passes through Quote so that it
// reaches the tool unchanged. The tests list and extract the known entries from both this
// executable and a bare table file, then check the exact message and status for bad files and bad
// arguments.
struct Outcome
{
    int status;
    std::vector<uint8> out;
    std::string errors;
};

// Inside single quotes the shell takes everything literally except the quote itself, which has to
// close the string, appear escaped and open it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class ToolTest : public ::testing::Test
{
protected:
    Outcome Run(const std::vector<std::string>& arguments)
    {
        std::string command = Quote(RSRC_TOOL);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        command += " >" + Quote(fFolder / "stdout") + " 2>" + Quote(fFolder / "stderr");
        // The call returns only after the shell has finished, so both output files are complete
        // when they are read.
        const int raw = std::system(command.c_str());
        const std::vector<uint8> errors = ReadBytes(fFolder / "stderr");
        // An end other than a normal exit gives -1, which matches no status the tests expect.
        return Outcome {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(fFolder / "stdout"),
            std::string(errors.begin(), errors.end())};
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's files.
    ScratchFolder fFolder;
};

// This test program, which carries the test table; the tool's own /proc/self/exe is the tool.
const std::string& Self()
{
    static const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    return path;
}

std::string Hex(type_code type)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%08x", type);
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    // Splitting at runs of white space makes the comparison independent of the column widths. It
    // also means that a name with a space in it would count as two fields.
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

TEST_F(ToolTest, ListShowsEveryResourceOfAnExecutableAndOfABareTable)
{
    for (const std::string& path : {Self(), std::string(TEST_TABLE_FILE)}) {
        SCOPED_TRACE(path);
        const Outcome outcome = Run({"list", path});
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
        std::istringstream lines(std::string(outcome.out.begin(), outcome.out.end()));
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(Fields(line), (std::vector<std::string> {"type", "hex", "id", "size", "name"}));
        for (const testtable::Entry& entry : testtable::Entries()) {
            ASSERT_TRUE(std::getline(lines, line));
            std::string code = "'";
            // The code is spelled from its highest byte down, with a dot for each byte outside
            // printable ASCII, so 0x00010203 is expected as '....'.
            for (int shift = 24; shift >= 0; shift -= 8) {
                const char c = char(entry.type >> shift);
                code += c >= 0x20 && c < 0x7f ? c : '.';
            }
            std::vector<std::string> expected
                = {code + "'", Hex(entry.type), std::to_string(entry.id), std::to_string(entry.data.size())};
            // An unnamed resource has an empty last column, which leaves four fields instead of
            // five.
            if (!entry.name.empty())
                expected.push_back(entry.name);
            EXPECT_EQ(Fields(line), expected) << line;
        }
        // No further line may follow the last entry.
        EXPECT_FALSE(std::getline(lines, line)) << line;
    }
}

TEST_F(ToolTest, GetWritesTheDataByIdOrByNameToStandardOutputOrAFile)
{
    const testtable::Entry icon = testtable::Entries()[1];
    const std::string file = fFolder / "icon.bin";
    // The type may be given bare, in quotes or as a number: 0x49434f4e holds the bytes of ICON.
    // Without an output argument, or with "-", the data goes to standard output.
    struct Case
    {
        std::vector<std::string> arguments;
        std::string output; // "" for standard output
        std::vector<uint8> expected;
    } cases[] = {
        {{"get", Self(), "ICON", "101"}, "", icon.data},
        {{"get", Self(), "'ICON'", "--name", "large-icon", file}, file, icon.data},
        {{"get", TEST_TABLE_FILE, "0x49434f4e", "101", "-"}, "", icon.data},
        {{"get", TEST_TABLE_FILE, "TEXT", "-7"}, "", testtable::Bytes("odd")},
        {{"get", TEST_TABLE_FILE, "TEXT", "8", file}, file, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[2] + " " + c.arguments[3]);
        // The file starts with a stray byte, so the tool has to replace its content; for the empty
        // resource that means leaving a file of no bytes.
        WriteBytes(file, {0xee});
        const Outcome outcome = Run(c.arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(c.output.empty() ? outcome.out : ReadBytes(c.output), c.expected);
        if (!c.output.empty()) {
            EXPECT_TRUE(outcome.out.empty());
        }
    }
}

TEST_F(ToolTest, BadInputGivesOneLineOnStandardErrorAndAFailingStatus)
{
    WriteBytes(fFolder / "text", testtable::Bytes("no table in here\n"));
    std::vector<uint8> broken = TableBytes(testtable::Entries());
    // The last entry's five data bytes are padded to eight, so this takes away the final '5' and
    // its three zeros while the header still states the full size.
    broken.resize(broken.size() - 4);
    WriteBytes(fFolder / "broken", broken);
    struct Case
    {
        std::vector<std::string> arguments;
        // Status 1 stands for a file or resource that cannot be read, found or written, and 2 for
        // arguments that cannot be understood.
        int status;
        std::string message; // the one line, without its line end
    } cases[] = {
        {{"list", fFolder / "missing"}, 1, "rsrc: " + fFolder / "missing" + ": No such file or directory"},
        {{"list", fFolder / "text"}, 1, "rsrc: " + fFolder / "text" + ": no resources in this file"},
        {{"list", fFolder / "broken"}, 1, "rsrc: " + fFolder / "broken" + ": Bad data"},
        {{"get", fFolder / "broken", "ICON", "101"}, 1, "rsrc: " + fFolder / "broken" + ": Bad data"},
        {{"get", TEST_TABLE_FILE, "ICON", "102"}, 1,
            std::string("rsrc: ") + TEST_TABLE_FILE + ": no resource 'ICON' 102"},
        {{"get", TEST_TABLE_FILE, "ICON", "--name", "nothing"}, 1,
            std::string("rsrc: ") + TEST_TABLE_FILE + ": no resource 'ICON' named \"nothing\""},
        {{"get", TEST_TABLE_FILE, "ICON", "101", fFolder / "no-folder/out"}, 1,
            "rsrc: " + fFolder / "no-folder/out" + ": No such file or directory"},
        {{"get", TEST_TABLE_FILE, "ICONS", "101"}, 2, "rsrc: not a type code: ICONS"},
        {{"get", TEST_TABLE_FILE, "ICON", "10x"}, 2, "rsrc: not a resource id: 10x"},
        {{"get", TEST_TABLE_FILE, "ICON", "99999999999"}, 2, "rsrc: not a resource id: 99999999999"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& argument : c.arguments)
            joined += " " + argument;
        SCOPED_TRACE(joined);
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // Nothing may reach standard output on failure, so a caller that redirects it gets no
        // partial data.
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(outcome.errors, c.message + "\n");
    }
    // A missing or unknown command and a wrong number of arguments must all print the usage text,
    // whose start is all that is compared.
    for (const std::vector<std::string>& arguments :
        {std::vector<std::string> {}, {"list"}, {"copy", TEST_TABLE_FILE}, {"get", TEST_TABLE_FILE, "ICON"},
            {"get", TEST_TABLE_FILE, "ICON", "1", "out", "more"}}) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors.rfind("usage: rsrc", 0), 0u) << outcome.errors;
    }
}

} // namespace
