// The icons that windows carry on a real X server (Xvfb). This source is built twice: into a
// program that carries the test table with its two palette icons (WITH_ICONS), whose windows
// must show them as _NET_WM_ICON, and into one without resources, whose windows must not.
// GoogleTest comes before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "../TestTable.h"

#include "x11/X11Backend.h"

#include <GraphicsDefs.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "XSession.h"

#include <cerrno>
#include <unistd.h>

namespace {

#ifdef WITH_ICONS
// What a palette icon must look like in _NET_WM_ICON: width, height, then ARGB pixels.
void AppendIcon(std::vector<unsigned long>& property, int size)
{
    property.push_back(unsigned(size));
    property.push_back(unsigned(size));
    for (uint8 index : testtable::Icon(size)) {
        const rgb_color c = system_colors()->color_list[index];
        property.push_back(index == B_TRANSPARENT_MAGIC_CMAP8
                               ? 0ul
                               : 0xff000000ul | (unsigned long)c.red << 16 | (unsigned long)c.green << 8 | c.blue);
    }
}
#endif

class WindowIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fSession.IsUp()) << "Xvfb did not start";
        fServer = std::make_unique<DisplayServer>(std::make_unique<server::X11Backend>(fSession.Display(), true));
        ASSERT_EQ(fServer->InitCheck(), B_OK) << fServer->InitError();
        fDisplay = XOpenDisplay(fSession.Display().c_str());
        ASSERT_NE(fDisplay, nullptr);
    }

    void TearDown() override
    {
        fServer.reset();
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
    }

    // Shows a window of this kind and returns its X window once other clients see it.
    Window ShowWindow(const std::string& title, WindowKind kind)
    {
        WindowParams params;
        params.frame = BRect(40, 40, 139, 99);
        params.title = title;
        params.kind = kind;
        fServer->ShowWindow(fServer->CreateWindow(params));
        fServer->Sync();
        std::string found;
        e2e::WaitUntil([&] { return !(found = fSession.FindWindow(title)).empty(); });
        return found.empty() ? 0 : Window(std::stoul(found));
    }

    // The 32-bit items of a window's property (empty when it has none).
    std::vector<unsigned long> Property(Window window, const char* name, Atom type)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        if (XGetWindowProperty(fDisplay, window, XInternAtom(fDisplay, name, False), 0, 1 << 20, False, type,
                               &actualType, &format, &count, &after, &data) == Success &&
            actualType == type && format == 32) {
            // Xlib hands 32-bit items over as longs, sign-extended; only the low 32 bits count.
            const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; i++)
                items.push_back(values[i] & 0xfffffffful);
        }
        if (data != nullptr)
            XFree(data);
        return items;
    }

    e2e::XSession fSession;
    std::unique_ptr<DisplayServer> fServer;
    Display* fDisplay = nullptr;
};

// The two programs' cases are named apart, as ctest lists them side by side.
#ifdef WITH_ICONS
using WindowsOfAProgramWithIcons = WindowIconTest;
#define ICON_SUITE WindowsOfAProgramWithIcons
#else
using WindowsOfAProgramWithoutIcons = WindowIconTest;
#define ICON_SUITE WindowsOfAProgramWithoutIcons
#endif

TEST_F(ICON_SUITE, TopLevelWindowsCarryTheExecutablesIconsBesideClassAndPid)
{
    std::vector<unsigned long> expected;
#ifdef WITH_ICONS
    AppendIcon(expected, 32);
    AppendIcon(expected, 16);
    // One pixel worked out by hand: (1, 31) of the large icon is index 187, cube (5, 1, 1).
    ASSERT_EQ(expected[2 + 31 * 32 + 1], 0xffff3333ul);
    ASSERT_EQ(expected[2], 0ul);
#endif
    const struct {
        const char* title;
        WindowKind kind;
    } windows[] = {{"Icon test main", WindowKind::Normal}, {"Icon test alert", WindowKind::Modal}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.title);
        const Window window = ShowWindow(w.title, w.kind);
        ASSERT_NE(window, 0u);
        const std::vector<unsigned long> icons = Property(window, "_NET_WM_ICON", XA_CARDINAL);
        ASSERT_EQ(icons.size(), expected.size());
        for (size_t i = 0; i < icons.size(); i++)
            ASSERT_EQ(icons[i], expected[i]) << "item " << i;

        EXPECT_EQ(Property(window, "_NET_WM_PID", XA_CARDINAL), std::vector<unsigned long>{(unsigned long)getpid()});
        XClassHint hint{};
        ASSERT_NE(XGetClassHint(fDisplay, window, &hint), 0);
        std::string instance = program_invocation_short_name, className = instance;
        className[0] = char(toupper(className[0]));
        EXPECT_STREQ(hint.res_name, instance.c_str());
        EXPECT_STREQ(hint.res_class, className.c_str());
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
}

} // namespace
