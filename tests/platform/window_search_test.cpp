// The search for another program's top-level window by its exact title,
// against a real window of this process. Skipped where no display exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/system_services.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/linux/linux_system_services.h"
#include "platform/linux/x11_window_search.h"
#if defined(ZELTAR_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif
#endif

namespace zeltar::test {
namespace {

// These tests make real windows and ask TopLevelWindowExists for their titles, with Windows and
// X11 branches chosen at compile time. The order is to make and name the window, search, then
// destroy it, with a round trip to the X server wherever the search uses another connection. The
// client list checks at the end work on plain arrays and need no display. kTitle is UTF-8, with
// the bytes C3 A9 for one accented letter, so a search has to convert whatever encoding the window
// system holds.
const char kTitle[] = "ZELTAR Software \xC3\xA9 search test";

// Titles that only resemble kTitle: another case (ASCII and beyond), a
// part of it, and more than it.
const char* const kOtherTitles[] = {
    "zeltar SOFTWARE \xC3\xA9 search test",
    "ZELTAR Software \xC3\x89 search test",
    "ZELTAR Software",
    "ZELTAR Software \xC3\xA9 search test 2",
};

// Needs a live window titled kTitle, and none with the similar titles. The shorter title catches a
// search that accepts a prefix, the longer one a search that compares only the length of the
// window's own title.
void ExpectOnlyTheExactTitle(SystemServices& system) {
    EXPECT_TRUE(system.TopLevelWindowExists(kTitle));
    for (const char* other : kOtherTitles) EXPECT_FALSE(system.TopLevelWindowExists(other)) << other;
}

#ifdef _WIN32
TEST(WindowSearch, FindsATopLevelWindowByItsExactTitle) {
    // The null parent makes the window top-level, and the system class STATIC needs no
    // registration. Without WS_VISIBLE the window stays hidden, so the search has to count hidden
    // windows too.
    HWND window = CreateWindowExW(0, L"STATIC", L"ZELTAR Software \u00E9 search test", WS_OVERLAPPEDWINDOW, 0, 0,
                                  100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) GTEST_SKIP() << "no window can be made here";
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    ExpectOnlyTheExactTitle(*system);
    DestroyWindow(window);
    // Asking the same object again shows that the earlier match came from this window and that the
    // answer is not remembered.
    EXPECT_FALSE(system->TopLevelWindowExists(kTitle));
}
#elif defined(ZELTAR_HAVE_X11)
TEST(WindowSearch, FindsATopLevelWindowByItsExactTitle) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    const std::string title = kTitle;
    // The length counts bytes without the final NUL: 30 for kTitle, whose accented letter takes
    // two.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XMapWindow(display, window);
    // Xlib buffers requests. The round trip makes sure the server has the window and its title
    // before the search asks for them.
    XSync(display, False);

    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    ExpectOnlyTheExactTitle(*system);
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_FALSE(system->TopLevelWindowExists(kTitle));
    XCloseDisplay(display);
}

// XStoreName sets only WM_NAME, so there is no _NET_WM_NAME to find. The single Latin-1 byte E9
// has to match the UTF-8 pair C3 A9 in the title asked for.
TEST(WindowSearch, FallsBackToTheLatin1WindowName) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XStoreName(display, window, "ZELTAR Software \xE9 old name");
    XSync(display, False);
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    EXPECT_TRUE(system->TopLevelWindowExists("ZELTAR Software \xC3\xA9 old name"));
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

int errorsSeen = 0;
// Xlib's default handler would end the process. The handler gets no user data, so the count lives
// in a global that the test resets; Xlib ignores the returned value.
int CountError(Display*, XErrorEvent*) {
    ++errorsSeen;
    return 0;
}

// A program with a window searches on its own connection: the search finds
// the program's windows, hands the errors of the program's earlier requests
// to the program's own handler, and leaves the connection open and usable.
TEST(WindowSearch, SearchesOnTheProgramsOwnConnection) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    // The handler is process-wide, so the old one is kept to be put back, and this one must be in
    // place before the faulty request is sent.
    const XErrorHandler previous = XSetErrorHandler(CountError);
    errorsSeen = 0;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XStoreName(display, window, "ZELTAR Software \xE9 search test");
    XDestroyWindow(display, window + 1000);  // no such window: an error not yet reported

    LinuxSystemServices system;
    system.SearchWindowsOn(display);
    EXPECT_TRUE(system.TopLevelWindowExists(kTitle));
    // One is the faulty destroy request sent before the search; an error of the search's own
    // reaching this handler would make it two.
    EXPECT_EQ(errorsSeen, 1);
    // XSetErrorHandler returns the handler it replaces, so setting CountError again reads the
    // current one without changing it.
    EXPECT_EQ(XSetErrorHandler(CountError), CountError) << "the search put its own handler back";

    XDestroyWindow(display, window);
    // No XSync is needed before this search: requests on one connection are carried out in order,
    // so the window is gone first.
    EXPECT_FALSE(system.TopLevelWindowExists(kTitle));
    XSync(display, False);
    EXPECT_EQ(errorsSeen, 1);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

// Any client may put a _NET_CLIENT_LIST on the root window; one of 8-bit
// items is no list, and the search then looks at the root's children.
TEST(WindowSearch, TakesTheRootsChildrenWhenTheClientListIsNoList) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    const Window root = DefaultRootWindow(display);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Only the type matters here: it comes back as None when the root window has no such property.
    // Anything else means a list that this test would overwrite.
    XGetWindowProperty(display, root, clientList, 0, 1, False, AnyPropertyType, &type, &format, &items, &remaining,
                       &data);
    if (data != nullptr) XFree(data);
    if (type != None) {
        XCloseDisplay(display);
        GTEST_SKIP() << "a window manager keeps the client list here";
    }
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XStoreName(display, window, "ZELTAR Software \xE9 search test");
    const unsigned char bytes[] = {1, 2, 3};
    // The type is the right one for a window list, so only the 8-bit format gives it away.
    XChangeProperty(display, root, clientList, XA_WINDOW, 8, PropModeReplace, bytes, 3);
    XSync(display, False);

    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    EXPECT_TRUE(system->TopLevelWindowExists(kTitle));
    // A property on the root window outlives the connection that set it, so it would mislead later
    // searches if left there.
    XDeleteProperty(display, root, clientList);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
#endif

#ifndef _WIN32
struct ClientListCase {
    const char* name;
    int format;
    unsigned long items;
    bool isList;
};

TEST(ClientList, OnlyFormat32WithinTheAskedLengthIsAList) {
    // Xlib hands over 32-bit items as an array of unsigned long, even where that type has 64 bits.
    const unsigned long ids[] = {0x400001, 0x600003};
    const ClientListCase cases[] = {
        {"two windows", 32, 2, true},
        {"no windows", 32, 0, true},
        {"8-bit items", 8, 2, false},
        {"16-bit items", 16, 2, false},
        {"more items than asked for", 32, kMaxClientListItems + 1, false},
    };
    // The case with too many items has only two ids behind it, so it must be refused before the
    // items are read.
    for (const ClientListCase& c : cases) {
        std::vector<unsigned long> windows;
        EXPECT_EQ(ClientListWindows(c.format, c.items, reinterpret_cast<const unsigned char*>(ids), windows), c.isList)
            << c.name;
        if (c.isList) {
            EXPECT_EQ(windows, std::vector<unsigned long>(ids, ids + c.items)) << c.name;
        }
    }
    std::vector<unsigned long> windows;
    // Null data is refused even with a count of zero, while zero items behind a real pointer are
    // an empty list.
    EXPECT_FALSE(ClientListWindows(32, 0, nullptr, windows)) << "no data";
}
#endif

}  // namespace
}  // namespace zeltar::test
