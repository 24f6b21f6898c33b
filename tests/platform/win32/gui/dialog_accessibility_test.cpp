// What the updater's dialog hands to the system for screen readers, read in
// its own process through oleacc, as a screen reader's client reads it,
// while the dialog runs an update of the demo's simulated mouse: the
// dialog's name (the screen's message) and role on each screen (its answer
// to WM_GETOBJECT) and its description (the notice), the name-change event
// of each change of the message, the shown version labels' and buttons'
// names and the buttons' descriptions, where the keyboard's focus is, and
// the progress bar's value (PBM_GETPOS, and the value the bar's own object
// gives, which stays within 0-100 %).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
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
    std::string description;
    std::string value;
    long role = 0;
};

// One text of the object (name, description or value); empty when it has none.
std::string TextOf(IAccessible& object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::string read;
    if ((object.*get)(self, &text) == S_OK && text != nullptr) read = WideToUtf8(std::wstring(text, SysStringLen(text)));
    if (text != nullptr) SysFreeString(text);
    return read;
}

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
    read.name = TextOf(*object, &IAccessible::get_accName);
    read.description = TextOf(*object, &IAccessible::get_accDescription);
    read.value = TextOf(*object, &IAccessible::get_accValue);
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
    std::vector<std::string> descriptions;  // the shown buttons' descriptions
    std::string focus;                 // the focused control's name; empty: the dialog itself
};

std::vector<Accessible> Shown(HWND dialog, std::initializer_list<int> ids) {
    std::vector<Accessible> shown;
    for (const int id : ids) {
        HWND control = GetDlgItem(dialog, id);
        if (IsWindowVisible(control)) shown.push_back(Read(control));
    }
    return shown;
}

std::vector<std::string> Sorted(const std::vector<Accessible>& objects, std::string Accessible::*text) {
    std::vector<std::string> texts;
    for (const Accessible& object : objects) {
        if (!(object.*text).empty()) texts.push_back(object.*text);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

Sight Look(HWND dialog) {
    Sight sight;
    sight.dialog = Read(dialog);
    sight.labels = Sorted(Shown(dialog, {IDC_CONFIGURED_VERSION, IDC_DEVICE_VERSION, IDC_FILE_VERSION}), &Accessible::name);
    const std::vector<Accessible> buttons = Shown(dialog, {IDC_CLOSE_BUTTON, IDC_OK_BUTTON, IDC_CANCEL_BUTTON});
    sight.buttons = Sorted(buttons, &Accessible::name);
    sight.descriptions = Sorted(buttons, &Accessible::description);
    HWND focus = GetFocus();
    if (focus != nullptr && focus != dialog) sight.focus = Read(focus).name;
    return sight;
}

// Runs the dialog on the demo's mouse and plays the user: OK on the offer,
// Close once screen 09 shows the new version. It looks at the dialog after
// each name-change event of its client area, once the screen is laid out,
// and at the progress control on every tick of a timer.
class DialogRun {
public:
    // profile: the simulated mouse's profile file beside the test.
    explicit DialogRun(const char* profile) : simulation_(profile) {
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
        CVarnelUpdaterDlg dialog(*skins_, *ui_, *session_, host_.accessDeniedHelp);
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
    // The progress control's positions while it was shown, as they changed,
    // and the values its accessible object gave.
    std::vector<int> positions;
    std::vector<std::string> values;
    bool timedOut = false;
    std::vector<std::string> screen09Labels;
    // Screen 09 once the mouse was read again.
    Sight screen09;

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
            const std::string value = Read(bar).value;
            if (values.empty() || values.back() != value) values.push_back(value);
        }
        if (lookPending_) {
            lookPending_ = false;
            sights.push_back(Look(dialog));
            Act(dialog);
        }
        if (waitingFor09Version_) {
            const Sight now = Look(dialog);
            if (!now.dialog.description.empty() ||
                std::find(now.labels.begin(), now.labels.end(), "Your mouse 3.08") != now.labels.end()) {
                waitingFor09Version_ = false;
                screen09Labels = now.labels;
                screen09 = now;
                Press(dialog, IDC_CLOSE_BUTTON);
            }
        }
        if (GetTickCount() - started_ > kRunDeadlineMs && !timedOut) {
            timedOut = true;
            Press(dialog, IDC_CLOSE_BUTTON);
        }
    }

    // The user's part, by the screen shown: OK on the offer, Close on 09
    // once it has read the mouse again.
    void Act(HWND dialog) {
        const std::string& name = sights.back().dialog.name;
        if (name.rfind(ScreenMessageText(ScreenId::Screen05), 0) == 0) {
            Press(dialog, IDC_OK_BUTTON);
        }
        if (name.rfind(ScreenMessageText(ScreenId::Screen09), 0) == 0) {
            waitingFor09Version_ = true;
        }
    }

    static void Press(HWND dialog, int id) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    static inline DialogRun* running_ = nullptr;

    ULONG_PTR gdiplus_ = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput_;
    std::unique_ptr<SystemServices> system_;
    ProfiledMouseSimulation simulation_;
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
    std::string focus;                 // the button with the focus; empty: none
};

bool SkinBesideTest() {
    return GetFileAttributesW((ProgramFolderW() + L"\\ZELTARUpdater_Skins").c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The sights, one per screen: the first of each run of sights whose name
// begins with the same screen's message.
std::vector<Sight> FirstOfEachScreen(const std::vector<Sight>& sights, const std::vector<ScreenExpectation>& screens) {
    std::vector<Sight> firsts;
    size_t next = 0;
    for (const Sight& sight : sights) {
        if (next < screens.size() &&
            StartsWith(sight.dialog.name, ScreenMessageText(screens[next].screen))) {
            firsts.push_back(sight);
            ++next;
        }
    }
    return firsts;
}

TEST(DialogAccessibility, EachScreenIsNamedAndItsControlsCarryTheirNames) {
    // The demo's folder beside the test: its skin, configuration, package and mouse.
    if (!SkinBesideTest()) GTEST_SKIP() << "no skin beside the test: the skin set was not drawn in this build";
    DialogRun run("simulated-mouse.ini");
    std::string why;
    ASSERT_TRUE(run.Run(why)) << why;
    EXPECT_FALSE(run.timedOut);
    const std::vector<ScreenExpectation> expected = {
        {ScreenId::Screen05, {"Package 3.08", "This package 3.08", "Your mouse 3.07"}, {"Cancel", "Close", "OK"}, "Cancel"},
        {ScreenId::Screen10, {"Package 3.08"}, {}, ""},
        {ScreenId::Screen07, {"Package 3.08"}, {"Close"}, ""},
        {ScreenId::Screen09, {"Package 3.08", "Your mouse 3.08"}, {"Close", "OK"}, "OK"},
    };
    ASSERT_TRUE(run.hooked());
    // One name change whenever the message changes: each screen, and 09 once it has read the mouse.
    EXPECT_EQ(run.nameChanges, static_cast<int>(run.sights.size()));
    const std::vector<Sight> screens = FirstOfEachScreen(run.sights, expected);
    ASSERT_EQ(screens.size(), expected.size()) << "the screens did not come in order";
    for (size_t i = 0; i < expected.size(); ++i) {
        const Sight& sight = screens[i];
        const ScreenId screen = expected[i].screen;
        SCOPED_TRACE(ScreenNumber(screen));
        ASSERT_TRUE(sight.dialog.found) << "the dialog hands over no accessible object";
        EXPECT_EQ(sight.dialog.role, ROLE_SYSTEM_CLIENT);
        EXPECT_EQ(sight.dialog.description, "") << "a notice where there is none";
        // Screen 09 reads the mouse once it is laid out; its label takes the
        // new version when the mouse is back.
        EXPECT_EQ(screen == ScreenId::Screen09 ? run.screen09Labels : sight.labels, expected[i].labels);
        EXPECT_EQ(sight.buttons, expected[i].buttons);
        // Every button says what pressing it does.
        EXPECT_EQ(sight.descriptions.size(), sight.buttons.size());
        // Never the close corner, and the safe choice where a button writes.
        EXPECT_EQ(sight.focus, expected[i].focus);
    }
    // Once the mouse is back, 09's message says that it reports the package's version.
    EXPECT_NE(run.screen09.dialog.name.find("3.08"), std::string::npos) << run.screen09.dialog.name;
    // The bar's position rises while the mouse is written, and ends full;
    // what its object says stays within 0-100 %.
    ASSERT_GE(run.positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(run.positions.begin(), run.positions.end()));
    EXPECT_EQ(run.positions.back(), 100);
    ASSERT_FALSE(run.values.empty());
    for (const std::string& value : run.values) {
        const int percent = std::atoi(value.c_str());
        EXPECT_TRUE(!value.empty() && percent >= 0 && percent <= 100 && value.back() == '%') << value;
    }
    EXPECT_EQ(run.values.back(), "100%");
}

// A mouse that reports its old version after the update: screen 09's
// notice says so, and screen readers get it as the dialog's description.
TEST(DialogAccessibility, ScreenNinesNoticeIsTheDialogsDescription) {
    if (!SkinBesideTest()) GTEST_SKIP() << "no skin beside the test: the skin set was not drawn in this build";
    const std::wstring profile = ProgramFolderW() + L"\\unconfirmed-mouse.ini";
    const char kProfile[] = "[Mouse]\nModelCode=R500\nVersion=307\nVersionAfterUpdate=307\n";
    HANDLE file = CreateFileW(profile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, kProfile, sizeof kProfile - 1, &written, nullptr);
    CloseHandle(file);
    DialogRun run("unconfirmed-mouse.ini");
    std::string why;
    const bool ran = run.Run(why);
    DeleteFileW(profile.c_str());
    ASSERT_TRUE(ran) << why;
    EXPECT_FALSE(run.timedOut);
    const std::string& notice = run.screen09.dialog.description;
    EXPECT_NE(notice.find("3.07"), std::string::npos) << notice;
    EXPECT_NE(notice.find("3.08"), std::string::npos) << notice;
}

}  // namespace
}  // namespace zeltar::gui
