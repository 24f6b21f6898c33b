// The search for another program's top-level window by its exact title,
// against a real window of this process. Skipped where no display exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/system_services.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(ZELTAR_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace zeltar::test {
namespace {

// The title is UTF-8, with a two-byte letter outside ASCII, so a search that compares in the wrong
// encoding fails.
const char kTitle[] = "ZELTAR Software \xC3\xA9 search test";

#ifdef _WIN32
TEST(WindowSearch, FindsATopLevelWindowByItsExactTitle) {
    // STATIC is a window class the system provides, so none has to be registered. The window stays
    // hidden and must still be found.
    HWND window = CreateWindowExW(0, L"STATIC", L"ZELTAR Software \u00E9 search test", WS_OVERLAPPEDWINDOW, 0, 0,
                                  100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) GTEST_SKIP() << "no window can be made here";
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    EXPECT_TRUE(system->TopLevelWindowExists(kTitle));
    // A mere beginning of the title must not match.
    EXPECT_FALSE(system->TopLevelWindowExists("ZELTAR Software"));
    DestroyWindow(window);
    EXPECT_FALSE(system->TopLevelWindowExists(kTitle));
}
#elif defined(ZELTAR_HAVE_X11)
TEST(WindowSearch, FindsATopLevelWindowByItsExactTitle) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    const std::string title = kTitle;
    // _NET_WM_NAME holds the title as UTF-8, so its bytes can be compared with kTitle as they are.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XMapWindow(display, window);
    // Xlib buffers requests; XSync sends them and waits until the server has handled them, so the
    // window and its title exist before the search. The same holds for the destruction below.
    XSync(display, False);

    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    EXPECT_TRUE(system->TopLevelWindowExists(kTitle));
    EXPECT_FALSE(system->TopLevelWindowExists("ZELTAR Software"));
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_FALSE(system->TopLevelWindowExists(kTitle));
    XCloseDisplay(display);
}

TEST(WindowSearch, FallsBackToTheLatin1WindowName) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    // XStoreName sets only the older WM_NAME, here with the letter as the single Latin-1 byte
    // 0xE9. The search has to turn it into 0xC3 0xA9 to match the UTF-8 title. The window is not
    // mapped, so being visible is no condition.
    XStoreName(display, window, "ZELTAR Software \xE9 old name");
    XSync(display, False);
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    EXPECT_TRUE(system->TopLevelWindowExists("ZELTAR Software \xC3\xA9 old name"));
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
#endif

}  // namespace
}  // namespace zeltar::test
