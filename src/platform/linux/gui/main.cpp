// zeltar-updater: the updater in a skinned GTK window, on Wayland or X11.
#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/single_instance.h"
#include "app/updater_context.h"
#include "base/clock.h"
#include "base/exit_codes.h"
#include "base/folders.h"
#include "base/program_version.h"
#include "base/system_services.h"
#include "frontend/access_notice.h"
#include "frontend/console.h"
#include "frontend/native_platform.h"
#include "frontend/program_folder_services.h"
#include "platform/linux/gui/detail_skin.h"
#include "platform/linux/gui/glib_ui_dispatcher.h"
#include "platform/linux/gui/gtk_updater_window.h"
#include "platform/linux/gui/gui_options.h"
#include "platform/linux/gui/running_instance.h"
#include "platform/linux/gui/skin_font.h"
#include "platform/linux/gui/ui_turning_sleeper.h"
#include "platform/linux/linux_system_services.h"
#include "sim/simulated_mouse.h"
#include "skin/bmp_codec.h"
#include "skin/skin_set.h"

namespace {

constexpr const char* kProgramName = "zeltar-updater";

// "another updater is running" as a sentence of its own.
std::string CapitalisedSentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

int Usage(const std::string& error) {
    std::cerr << kProgramName << ": " << error << "\nTry '" << kProgramName << " --help'.\n";
    return zeltar::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zeltar;
    gui::GuiOptions options;
    std::string error;
    if (!gui::ParseGuiOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) return Usage(error);
    if (options.help) {
        std::cout << gui::GuiUsage();
        return kExitSuccess;
    }
    if (options.version) {
        std::cout << gui::GuiVersion(ZELTAR_VERSION_TEXT);
        return kExitSuccess;
    }

    LinuxSystemServices platformSystem;
    SystemServices* system = &platformSystem;
    std::unique_ptr<ProgramFolderServices> folderServices;
    if (!options.programFolder.empty()) {
        const std::string folder = WithoutTrailingSeparators(options.programFolder, system->PathSeparator());
        if (!system->PathExists(folder)) return Usage("the program folder " + options.programFolder + " does not exist");
        folderServices = std::make_unique<ProgramFolderServices>(*system, folder);
        system = folderServices.get();
    }

    const bool simulate = !options.simulateProfile.empty();
    SimProfile profile;
    if (simulate && !LoadSimProfile(*system, options.simulateProfile, profile, error)) {
        return Usage(options.simulateProfile + ": " + error);
    }

    // The desktop entry's name: Wayland shells find the window's name and icon by it.
    g_set_prgname("com.varnel.ZeltarUpdater");
    if (!gtk_init_check()) {
        std::cerr << kProgramName << ": cannot open a display; is WAYLAND_DISPLAY or DISPLAY set?\n";
        return kExitFailure;
    }
    gui::GlibUiDispatcher ui;

    // The window, once it exists: a second start's call and the check's waits look at it.
    gui::GtkUpdaterWindow* window = nullptr;
    // The simulated mouse is no shared device: simulations run beside anything.
    std::unique_ptr<SingleInstanceLock> instance;
    std::unique_ptr<gui::RunningInstance> running;
    if (!simulate) {
        instance = AcquireSingleInstance(kSingleInstanceName);
        if (!instance) {
            const std::string refusal = DescribeRunningInstance(kSingleInstanceName);
            std::cerr << kProgramName << ": " << refusal << "\n";
            gui::CallRunningInstance(CapitalisedSentence(refusal));
            return kExitFailure;
        }
        running = std::make_unique<gui::RunningInstance>([&window] {
            if (window != nullptr) window->BringToFront();
        });
    }

    const std::string programFolder = GetProgramFolder(*system);
    std::unique_ptr<Sleeper> plainWaits = CreatePlatformSleeper();
    gui::UiTurningSleeper waits(*plainWaits, [&window] { return window != nullptr && window->Ended(); });
    RealClock clock(options.timeScale, &waits);
    std::unique_ptr<HidPlatform> hid =
        simulate ? std::make_unique<SimulatedMouse>(profile, clock) : CreateNativeHidPlatform();
    Console console(std::cerr, false);
    AccessNotice accessNotice(console, *hid, NativeAccessDeniedHelp());

    BmpCodec codec;
    // Each skin image is decoded when a screen first needs it: most runs show two or three screens.
    SkinSet skins(codec, programFolder, system->PathSeparator(), SkinSet::Loading::EachOnFirstUse);
    gui::DetailSkin detail(codec, programFolder, system->PathSeparator());
    bool finishedWell = false;
    {
        gui::GtkUpdaterWindow updaterWindow(
            skins, detail, gui::PrepareLabelFaces(SkinFontPath(programFolder, system->PathSeparator())));
        window = &updaterWindow;
        UpdaterContext context(updaterWindow, clock, ui, *system, *hid);
        context.link.SetFindObserver([&accessNotice](uint16_t, bool found) { accessNotice.AfterFind(found); });
        finishedWell = updaterWindow.Run(context);
        window = nullptr;
    }
    return finishedWell ? kExitSuccess : kExitFailure;
}
