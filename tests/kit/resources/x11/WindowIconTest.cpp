// The icons that windows carry on a real X server (Xvfb): the pixels they are made with, as
// _NET_WM_ICON, and none when they are given none.
// GoogleTest comes before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "XSession.h"

#include <cerrno>
#include <unistd.h>

namespace {

class WindowIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fSession.IsUp()) << "Xvfb did not start";
        fServer
            = std::make_unique<DisplayServer>(std::make_unique<server::X11Backend>(fSession.Display(), true));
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

    // Shows a window of this kind with these icons and returns its X window once other
    // clients see it.
    Window ShowWindow(
        const std::string& title, WindowKind kind, std::shared_ptr<const std::vector<uint32>> icons)
    {
        WindowParams params;
        params.frame = BRect(40, 40, 139, 99);
        params.title = title;
        params.kind = kind;
        params.icons = std::move(icons);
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
                &actualType, &format, &count, &after, &data)
                == Success
            && actualType == type && format == 32) {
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

// A 2 x 2 icon and a 1 x 1 one, with a transparent pixel, as the application hands them over.
const std::vector<uint32> kIcons = {2, 0xffff3333u, 0u, 0xff000000u, 0x80ffffffu, 1, 0xff00ff00u};

TEST_F(WindowIconTest, TopLevelWindowsCarryTheirIconsBesideClassAndPid)
{
    const std::vector<unsigned long> expected
        = {2, 2, 0xffff3333ul, 0ul, 0xff000000ul, 0x80fffffful, 1, 1, 0xff00ff00ul};
    const struct
    {
        const char* title;
        WindowKind kind;
    } windows[] = {{"Icon test main", WindowKind::Normal}, {"Icon test alert", WindowKind::Modal}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.title);
        const Window window
            = ShowWindow(w.title, w.kind, std::make_shared<const std::vector<uint32>>(kIcons));
        ASSERT_NE(window, 0u);
        EXPECT_EQ(Property(window, "_NET_WM_ICON", XA_CARDINAL), expected);
        EXPECT_EQ(Property(window, "_NET_WM_PID", XA_CARDINAL),
            std::vector<unsigned long> {(unsigned long)getpid()});
        XClassHint hint {};
        ASSERT_NE(XGetClassHint(fDisplay, window, &hint), 0);
        std::string instance = program_invocation_short_name, className = instance;
        className[0] = char(toupper(className[0]));
        EXPECT_STREQ(hint.res_name, instance.c_str());
        EXPECT_STREQ(hint.res_class, className.c_str());
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
}

// A window given no icons carries none, and an icon list cut short keeps only its whole icons.
TEST_F(WindowIconTest, OnlyWholeIconsAreShown)
{
    const Window bare = ShowWindow("Icon test bare", WindowKind::Normal, nullptr);
    ASSERT_NE(bare, 0u);
    EXPECT_TRUE(Property(bare, "_NET_WM_ICON", XA_CARDINAL).empty());

    const std::vector<uint32> cut(kIcons.begin(), kIcons.end() - 1);
    const Window window
        = ShowWindow("Icon test cut", WindowKind::Normal, std::make_shared<const std::vector<uint32>>(cut));
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Property(window, "_NET_WM_ICON", XA_CARDINAL),
        (std::vector<unsigned long> {2, 2, 0xffff3333ul, 0ul, 0xff000000ul, 0x80fffffful}));
}

} // namespace
