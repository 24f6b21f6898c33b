// zeltar-updater: the updater in a skinned X window.
#include <malloc.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/exit_codes.h"
#include "base/folders.h"
#include "base/program_version.h"
#include "base/single_instance.h"
#include "base/system_services.h"
#include "app/updater_context.h"
#include "frontend/console.h"
#include "device/native_hid_platform.h"
#include "frontend/mouse_simulation.h"
#include "frontend/updater_session.h"
#include "platform/linux/gui/first_wait_action.h"
#include "platform/linux/gui/gui_options.h"
#include "platform/linux/gui/pipe_ui_dispatcher.h"
#include "platform/linux/linux_system_services.h"
#include "skin/bmp_codec.h"
#include "skin/skin_set.h"
// Last: Xlib's macros would clash with the core's names.
#include "platform/linux/gui/x11_updater_window.h"

namespace {

constexpr const char* kProgramName = "zeltar-updater";

// The X connection for the whole run.
struct DisplayConnection {
    Display* display = XOpenDisplay(nullptr);
    ~DisplayConnection() {
        if (display != nullptr) XCloseDisplay(display);
    }
};

// The window's memory is mostly a few skin images of a quarter megabyte
// each, decoded by whichever thread lays out a screen. One heap for all
// threads lets the flash worker reuse what the start-up freed, and a fixed
// threshold keeps such images in mappings of their own that go back to the
// system when freed (glibc would otherwise raise it after the first free
// and keep them, and twice their size beside, in its heaps).
void KeepHeapsSmall() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

int Usage(const std::string& error) {
    std::cerr << kProgramName << ": " << error << "\nTry '" << kProgramName << " --help'.\n";
    return zeltar::kExitUsage;
}

int Refused(const zeltar::UpdaterSession& session) {
    std::cerr << kProgramName << ": " << session.Refusal().message << "\n";
    return session.Refusal().code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zeltar;
    KeepHeapsSmall();
    x11::GuiOptions options;
    std::string error;
    if (!x11::ParseGuiOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) return Usage(error);
    if (options.help) {
        std::cout << x11::GuiUsage();
        return kExitSuccess;
    }
    if (options.version) {
        std::cout << x11::GuiVersion(ZELTAR_VERSION_TEXT);
        return kExitSuccess;
    }

    LinuxSystemServices platformSystem;
    ProfiledMouseSimulation simulation;
    SessionHost host;
    host.system = &platformSystem;
    host.openNativeBackend = CreateNativeHidPlatform;
    host.simulation = &simulation;
    host.acquireSingleInstance = [] { return AcquireSingleInstance(kSingleInstanceName); };
    host.environment = PlatformEnvironmentVariable;
    host.accessDeniedHelp = NativeAccessDeniedHelp();
    UpdaterSession session(host);
    if (!session.Begin(options.session)) return Refused(session);
    SystemServices& system = session.System();

    // Before any other Xlib call: the labels' face opens on the display
    // from a thread of its own while the start-up check waits.
    const bool threadsShareDisplay = XInitThreads() != 0;
    DisplayConnection connection;
    if (connection.display == nullptr) {
        std::cerr << kProgramName << ": cannot open the X display; is DISPLAY set?\n";
        return kExitFailure;
    }
    // The start-up check looks for the configuration software's window on
    // the window's own connection.
    platformSystem.SearchWindowsOn(connection.display);
    x11::Screen24 screen;
    if (!x11::FindTrueColour(connection.display, screen, error)) {
        std::cerr << kProgramName << ": " << error << "\n";
        return kExitFailure;
    }
    x11::PipeUiDispatcher ui;
    if (!ui.Usable()) {
        std::cerr << kProgramName << ": the system gave no pipe for the event loop\n";
        return kExitFailure;
    }

    const std::string programFolder = GetProgramFolder(system);
    x11::FontPreparation fonts(screen, SkinFontPath(programFolder, system.PathSeparator()), threadsShareDisplay);
    std::unique_ptr<Sleeper> exactWaits = CreatePlatformSleeper();
    // The labels' face is prepared from the start-up check's first wait on.
    x11::FirstWaitAction waits(*exactWaits, [&fonts] { fonts.Start(); });
    int code = kExitFailure;
    if (session.Connect(&waits)) {
        Console notes(std::cerr, false);
        BmpCodec codec;
        // Each skin image is decoded when a screen first needs it: most runs show two or three screens.
        SkinSet skins(codec, programFolder, system.PathSeparator(), SkinSet::Loading::EachOnFirstUse);
        x11::X11UpdaterWindow window(screen, skins, ui, fonts);
        UpdaterContext context(session.Traced(window), session.GetClock(), ui, system, session.Hid());
        session.Watch(context, [&notes](const std::string& line) { notes.Line(line); });
        // The window tells a user who may not open the mouse in a message too.
        context.accessDeniedHelp = NativeAccessDeniedHelp();
        // Screen 09 that read another version than the package's is no success.
        code = window.Run(context) && !context.UpdateUnconfirmed() ? kExitSuccess : kExitFailure;
    } else {
        code = Refused(session);
    }
    const std::string traceProblem = session.End(code);
    if (!traceProblem.empty()) std::cerr << kProgramName << ": " << traceProblem << "\n";
    return code;
}
