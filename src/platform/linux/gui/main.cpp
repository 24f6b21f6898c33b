// zeltar-updater: the updater in a skinned GTK window, on Wayland or X11.
#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/updater_context.h"
#include "base/clock.h"
#include "base/exit_codes.h"
#include "base/folders.h"
#include "base/system_services.h"
#include "frontend/console.h"
#include "frontend/mouse_simulation.h"
#include "frontend/platform_session_host.h"
#include "frontend/updater_session.h"
#include "skin/detail_skin.h"
#include "platform/linux/gui/glib_ui_dispatcher.h"
#include "platform/linux/gui/gtk_updater_window.h"
#include "platform/linux/gui/gui_options.h"
#include "platform/linux/gui/running_instance.h"
#include "platform/linux/gui/skin_font.h"
#include "platform/linux/gui/ui_turning_sleeper.h"
#include "platform/linux/linux_system_services.h"
#include "skin/bmp_codec.h"
#include "skin/skin_set.h"

namespace {

constexpr const char* kProgramName = zeltar::gui::kGuiProgramName;

// "another updater is running" as a sentence of its own.
std::string CapitalisedSentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

int Usage(const std::string& error) {
    std::cerr << kProgramName << ": " << zeltar::UsageErrorText(zeltar::gui::GuiSyntax(), error) << "\n";
    return zeltar::kExitUsage;
}

int Refused(const zeltar::UpdaterSession& session) {
    std::cerr << kProgramName << ": " << session.Refusal().message << "\n";
    return session.Refusal().code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zeltar;
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(gui::GuiSyntax(), std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        return Usage(error);
    }
    if (options.help) {
        std::cout << ProgramUsage(gui::GuiSyntax());
        return kExitSuccess;
    }
    if (options.version) {
        std::cout << ProgramVersion(gui::GuiSyntax());
        return kExitSuccess;
    }

    LinuxSystemServices platformSystem;
    ProfiledMouseSimulation simulation;
    SessionHost host = PlatformSessionHost(platformSystem);
    host.simulation = &simulation;
    UpdaterSession session(host);
    // The desktop entry's name: Wayland shells find the window's name and icon by it.
    g_set_prgname("com.varnel.ZeltarUpdater");
    if (!session.Begin(options.session)) {
        // A second start calls the running updater to the front and says why it ends.
        if (session.Refusal().anotherInstance && gtk_init_check()) {
            gui::CallRunningInstance(CapitalisedSentence(session.Refusal().message));
        }
        return Refused(session);
    }
    if (!session.Warning().empty()) std::cerr << kProgramName << ": " << session.Warning() << "\n";
    SystemServices& system = session.System();
    if (!gtk_init_check()) {
        std::cerr << kProgramName << ": cannot open a display; is WAYLAND_DISPLAY or DISPLAY set?\n";
        return kExitFailure;
    }
    gui::GlibUiDispatcher ui;

    // The window, once it exists: a second start's call and the check's waits look at it.
    gui::GtkUpdaterWindow* window = nullptr;
    // The simulated mouse is no shared device: only the platform's mouse answers a second start.
    std::unique_ptr<gui::RunningInstance> running;
    if (options.session.simulateProfile.empty()) {
        running = std::make_unique<gui::RunningInstance>([&window] {
            if (window != nullptr) window->BringToFront();
        });
    }

    const std::string programFolder = GetProgramFolder(system);
    std::unique_ptr<Sleeper> plainWaits = CreatePlatformSleeper();
    gui::UiTurningSleeper waits(*plainWaits, [&window] { return window != nullptr && window->Ended(); });
    int code = kExitFailure;
    if (session.Connect(&waits)) {
        Console notes(std::cerr, false);
        BmpCodec codec;
        // Each skin image is decoded when a screen first needs it: most runs show two or three screens.
        SkinSet skins(codec, programFolder, system.PathSeparator(), SkinSet::Loading::EachOnFirstUse);
        DetailSkin detail(codec, programFolder, system.PathSeparator());
        gui::GtkUpdaterWindow updaterWindow(
            skins, detail, gui::PrepareLabelFaces(SkinFontPath(programFolder, system.PathSeparator())));
        window = &updaterWindow;
        UpdaterContext context(session.Traced(updaterWindow), session.GetClock(), ui, system, session.Hid());
        session.Watch(context, [&notes](const std::string& line) { notes.Line(line); });
        // The window tells a user who may not open the mouse in a message too.
        context.settings.accessDeniedHelp = host.accessDeniedHelp;
        // Screen 09 that read another version than the package's is no success.
        code = updaterWindow.Run(context) && !context.UpdateUnconfirmed() ? kExitSuccess : kExitFailure;
        window = nullptr;
    } else {
        code = Refused(session);
    }
    const std::string traceProblem = session.End(code);
    if (!traceProblem.empty()) std::cerr << kProgramName << ": " << traceProblem << "\n";
    return code;
}
