// What the updater's dialog hands to the system for screen readers, read in
// its own process through oleacc, as a screen reader's client reads it,
// while the dialog runs an update of the demo's simulated mouse: the
// dialog's name and role on each screen (its answer to WM_GETOBJECT), the
// name-change event of each screen change, the shown version labels' and
// buttons' names, and the progress control's position while the mouse is
// written (PBM_GETPOS: Wine has no progress proxy to give its value).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/folders.h"
#include "base/screen_id.h"
#include "base/system_services.h"
#include "frontend/mouse_simulation.h"
#include "frontend/updater_session.h"
#include "platform/win32/gui/app/resource_ids.h"
#include "platform/win32/gui/app/varnel_updater_dlg.h"
#include "platform/win32/gui/app/window_ui_dispatcher.h"
#include "platform/win32/gui/skin/gdiplus_codec.h"
#include "platform/win32/wide_text.h"
#include "skin/screen_texts.h"
#include "skin/skin_set.h"

namespace zeltar::gui {
namespace {

constexpr UINT_PTR kTickMs = 5;
// The whole update takes a few seconds at this pace.
constexpr double kTimeScale = 10;
constexpr DWORD kRunDeadlineMs = 60000;

std::wstring ProgramFolderW() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// What a screen reader's client reads of a window's client area: its
// accessible object, as oleacc hands it over (for the dialog, its answer to
// WM_GETOBJECT); empty when there is none.
struct Accessible {
    bool found = false;
    std::string name;
    long role = 0;
};

Accessible Read(HWND window) {
    Accessible read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return read;
    }
    read.found = true;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) == S_OK && name != nullptr) {
        read.name = WideToUtf8(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) read.role = role.lVal;
    object->Release();
    return read;
}

// What the dialog shows a screen reader at one moment.
struct Sight {
    Accessible dialog;
    std::vector<std::string> labels;   // the shown version labels' names
    std::vector<std::string> buttons;  // the shown buttons' names
};

std::vector<std::string> ShownNames(HWND dialog, std::initializer_list<int> ids) {
    std::vector<std::string> names;
    for (const int id : ids) {
        HWND control = GetDlgItem(dialog, id);
        if (!IsWindowVisible(control)) continue;
        const Accessible read = Read(control);
        if (!read.name.empty()) names.push_back(read.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Sight Look(HWND dialog) {
    Sight sight;
    sight.dialog = Read(dialog);
    sight.labels = ShownNames(dialog, {IDC_CONFIGURED_VERSION, IDC_DEVICE_VERSION, IDC_FILE_VERSION});
    sight.buttons = ShownNames(dialog, {IDC_CLOSE_BUTTON, IDC_OK_BUTTON, IDC_CANCEL_BUTTON});
    return sight;
}

// Runs the dialog on the demo's mouse and plays the user: OK on the offer,
// Close once screen 09 shows the new version. It looks at the dialog after
// each name-change event of its client area, once the screen is laid out,
// and at the progress control on every tick of a timer.
class DialogRun {
public:
    DialogRun() {
        Gdiplus::GdiplusStartup(&gdiplus_, &gdiplusInput_, nullptr);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        system_ = CreatePlatformSystemServices();
        host_.system = system_.get();
        host_.simulation = &simulation_;
        host_.environment = [](const std::string&) { return std::string(); };
        session_ = std::make_unique<UpdaterSession>(host_);
    }
    ~DialogRun() {
        CoUninitialize();
        Gdiplus::GdiplusShutdown(gdiplus_);
    }

    // False with a reason when the run could not start.
    bool Run(std::string& why) {
        SessionOptions options;
        options.timeScale = kTimeScale;
        sleeper_ = CreatePlatformSleeper();
        if (!session_->Begin(options) || !session_->Connect(sleeper_.get())) {
            why = session_->Refusal().message;
            return false;
        }
        ui_ = WindowUiDispatcher::Create();
        if (!ui_) {
            why = "no dispatcher window";
            return false;
        }
        skins_ = std::make_unique<SkinSet>(codec_, GetProgramFolder(session_->System()), '\\');
        CVarnelUpdaterDlg dialog(*skins_, *ui_, *session_);
        dialog_ = &dialog;
        running_ = this;
        hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &DialogRun::OnWinEvent,
                                GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        timer_ = SetTimer(nullptr, 0, kTickMs, &DialogRun::OnTick);
        started_ = GetTickCount();
        dialog.DoModal();
        KillTimer(nullptr, timer_);
        if (hook_ != nullptr) UnhookWinEvent(hook_);
        running_ = nullptr;
        dialog_ = nullptr;
        return true;
    }

    // The sights after each name change of the dialog, in order.
    std::vector<Sight> sights;
    int nameChanges = 0;
    bool hooked() const { return hook_ != nullptr; }
    // The progress control's positions while it was shown, as they changed.
    std::vector<int> positions;
    bool timedOut = false;
    std::vector<std::string> screen09Labels;

private:
    static void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        DialogRun* self = running_;
        if (self == nullptr || self->dialog_ == nullptr || window != self->dialog_->Handle()) return;
        if (object != OBJID_CLIENT || child != CHILDID_SELF) return;
        ++self->nameChanges;
        // The event comes as the screen begins; the look waits until it is laid out.
        self->lookPending_ = true;
    }

    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
        DialogRun* self = running_;
        if (self != nullptr && self->dialog_ != nullptr && self->dialog_->Handle() != nullptr) self->Tick();
    }

    void Tick() {
        HWND dialog = dialog_->Handle();
        HWND bar = GetDlgItem(dialog, IDC_PROGRESS);
        if (IsWindowVisible(bar)) {
            const int position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
            if (positions.empty() || positions.back() != position) positions.push_back(position);
        }
        if (lookPending_) {
            lookPending_ = false;
            sights.push_back(Look(dialog));
            Act(dialog);
        }
        if (waitingFor09Version_) {
            const Sight now = Look(dialog);
            if (std::find(now.labels.begin(), now.labels.end(), "Your mouse 3.08") != now.labels.end()) {
                waitingFor09Version_ = false;
                screen09Labels = now.labels;
                Press(dialog, IDC_CLOSE_BUTTON);
            }
        }
        if (GetTickCount() - started_ > kRunDeadlineMs && !timedOut) {
            timedOut = true;
            Press(dialog, IDC_CLOSE_BUTTON);
        }
    }

    // The user's part, by the screen's place in the run: 05, 10, 07, 09.
    void Act(HWND dialog) {
        if (sights.size() == 1) Press(dialog, IDC_OK_BUTTON);
        if (sights.size() == 4) waitingFor09Version_ = true;
    }

    static void Press(HWND dialog, int id) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    static inline DialogRun* running_ = nullptr;

    ULONG_PTR gdiplus_ = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput_;
    std::unique_ptr<SystemServices> system_;
    ProfiledMouseSimulation simulation_{"simulated-mouse.ini"};
    SessionHost host_;
    std::unique_ptr<UpdaterSession> session_;
    std::unique_ptr<Sleeper> sleeper_;
    std::unique_ptr<WindowUiDispatcher> ui_;
    GdiplusCodec codec_;
    std::unique_ptr<SkinSet> skins_;
    CVarnelUpdaterDlg* dialog_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
    bool lookPending_ = false;
    bool waitingFor09Version_ = false;
};

struct ScreenExpectation {
    ScreenId screen;
    std::vector<std::string> labels;   // sorted
    std::vector<std::string> buttons;  // sorted
};

TEST(DialogAccessibility, EachScreenIsNamedAndItsControlsCarryTheirNames) {
    // The demo's folder beside the test: its skin, configuration, package and mouse.
    if (GetFileAttributesW((ProgramFolderW() + L"\\ZELTARUpdater_Skins").c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no skin beside the test: the skin set was not drawn in this build";
    }
    DialogRun run;
    std::string why;
    ASSERT_TRUE(run.Run(why)) << why;
    EXPECT_FALSE(run.timedOut);
    const std::vector<ScreenExpectation> expected = {
        {ScreenId::Screen05, {"Your mouse 3.07", "This package 3.08", "Package 3.08"}, {"Cancel", "Close", "OK"}},
        {ScreenId::Screen10, {"Package 3.08"}, {}},
        {ScreenId::Screen07, {"Package 3.08"}, {"Close"}},
        {ScreenId::Screen09, {"Your mouse 3.08", "Package 3.08"}, {"Close", "OK"}},
    };
    ASSERT_TRUE(run.hooked());
    EXPECT_EQ(run.nameChanges, static_cast<int>(expected.size())) << "one name change per screen";
    ASSERT_EQ(run.sights.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Sight& sight = run.sights[i];
        const ScreenId screen = expected[i].screen;
        SCOPED_TRACE(ScreenNumber(screen));
        ASSERT_TRUE(sight.dialog.found) << "the dialog hands over no accessible object";
        EXPECT_EQ(sight.dialog.name, ScreenMessageText(screen));
        EXPECT_EQ(sight.dialog.role, ROLE_SYSTEM_CLIENT);
        // Screen 09 reads the mouse once it is laid out; its label takes the
        // new version when the mouse is back.
        EXPECT_EQ(screen == ScreenId::Screen09 ? run.screen09Labels : sight.labels, expected[i].labels);
        EXPECT_EQ(sight.buttons, expected[i].buttons);
    }
    // The bar's position rises while the mouse is written, and ends full.
    ASSERT_GE(run.positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(run.positions.begin(), run.positions.end()));
    EXPECT_EQ(run.positions.back(), 100);
}

}  // namespace
}  // namespace zeltar::gui
