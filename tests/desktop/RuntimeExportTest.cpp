// The program may carry a C++ runtime of its own, but never offers it to what it loads: a
// translator module links the shared runtime, and finding some of the program's copy first it
// would use parts of both.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "DesktopFiles.h"
#include "XSession.h"

namespace {

bool IsRuntimeSymbol(const std::string& name)
{
    for (const char* prefix : {"__cxa_", "__gxx_personality", "_Unwind_", "_Znwm", "_ZdlPv", "_ZSt9terminate",
             "_ZTISt9exception", "_ZTISt9bad_alloc"}) {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

TEST(RuntimeExport, TheProgramExportsTheKitButNoPartOfTheCppRuntime)
{
    int status = -1;
    const std::string table = e2e::Run("readelf --dyn-syms -W " + desktop::BuildPath("gyrelle"), &status);
    ASSERT_EQ(status, 0);
    std::istringstream lines(table);
    std::string line;
    int kitSymbols = 0;
    while (std::getline(lines, line)) {
        // Num: Value Size Type Bind Vis Ndx Name; the program's own symbols have a section index.
        std::istringstream fields(line);
        std::string number, value, size, type, bind, visibility, section, name;
        if (!(fields >> number >> value >> size >> type >> bind >> visibility >> section >> name)
            || section == "UND")
            continue;
        EXPECT_FALSE(IsRuntimeSymbol(name)) << name;
        kitSymbols += name.rfind("_ZN8BMessage", 0) == 0;
    }
    // A module takes the kit's classes from the program.
    EXPECT_GT(kitSymbols, 0) << table.substr(0, 2000);
}
