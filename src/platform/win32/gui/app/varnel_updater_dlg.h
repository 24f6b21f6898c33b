#pragma once
// The main dialog: the program's only window. It binds the template's
// controls to the skinned control objects, carries out the updater's screen
// layouts (the View seam) with the skin set's images, renders each
// screen's model (what it says to screen readers, its notice, where the
// focus goes), and hands the buttons, the keys and the desktop's close to
// the updater, which decides what they do. The run works on a thread of
// its own; this thread only draws and takes input.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/ui_dispatcher.h"
#include "app/updater_context.h"
#include "base/system_services.h"
#include "base/view.h"
#include "frontend/updater_session.h"
#include "platform/win32/gui/app/owned_message_boxes.h"
#include "platform/win32/gui/skin/kav_button.h"
#include "platform/win32/gui/skin/kav_image_dialog.h"
#include "platform/win32/gui/skin/kav_progress_ctrl.h"
#include "platform/win32/gui/skin/kav_static.h"
#include "skin/skin_set.h"

namespace zeltar::gui {

// The window's title: never drawn (the window has no caption), named on the
// taskbar button, and the caption of the program's own messages.
constexpr wchar_t kWindowTitle[] = L"ZELTAR Firmware Updater";

class CVarnelUpdaterDlg : public CKavImageDialog, public View {
public:
    // The updater runs on the session's clock, mouse and services, and its
    // screens reach the window through the session's trace when it has one;
    // accessDeniedHelp tells the user how to get the mouse when another
    // program holds it (SessionHost::accessDeniedHelp).
    CVarnelUpdaterDlg(SkinSet& skins, UiDispatcher& ui, UpdaterSession& session, const std::string& accessDeniedHelp);
    ~CVarnelUpdaterDlg() override;

    // View: every call arrives on the UI thread.
    void BeginScreen(ScreenId screen) override;
    void SetBackground(int slot) override;
    void MoveControl(ControlId id, int x, int y, int width, int height) override;
    void ShowControl(ControlId id, bool visible) override;
    void SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                         const SkinPiece& pressed) override;
    void SetLabelSlice(ControlId id, const SkinPiece& slice) override;
    void SetLabelSkinFont(ControlId id) override;
    void SetLabelText(ControlId id, const std::string& text) override;
    void SetBarImages(const SkinPiece& background, const SkinPiece& fill) override;
    void SetBarRange(int minimum, int maximum) override;
    void SetBarValue(int value) override;
    void PresentScreen(const ScreenModel& model) override;
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) override;
    void EndDialog() override;

protected:
    void DoDataExchange(DataExchange& exchange) override;
    BOOL OnInitDialog() override;
    bool OnMessage(Message& message) override;
    bool PreTranslateMessage(const MSG& message) override;
    // The desktop's close (Alt+F4, the taskbar's Close): the user's wish to end.
    void OnCancel() override;

private:
    // A control of the template, by ControlIndex: the object bound to it,
    // as a button or a label where it is one, and its layout rectangle
    // (96-DPI pixels; empty until the control is first moved).
    struct ControlSlot {
        SubclassedControl* control = nullptr;
        CKavButton* button = nullptr;
        CKavStatic* label = nullptr;
        SkinRect layout;
    };

    void OnPaint(Message& message);
    void OnQueryDragIcon(Message& message);
    void OnEraseBkgnd(Message& message);
    void OnSysCommand(Message& message);
    void OnLButtonDown(Message& message);
    // While the mouse is written the session may not end (win32_write_hold.h).
    void OnQueryEndSession(Message& message);
    void OnGetObject(Message& message);
    // The window is on a monitor of another DPI: everything is laid out again at it.
    void OnDpiChanged(Message& message);
    // The focus is the model's, not the dialog manager's: activation and a
    // hidden focused control put it back where the screen has it.
    void OnActivate(Message& message);
    void OnSetFocus(Message& message);
    void OnButtonClicked(Message& message);

    // The key of a keydown message that the updater decides; none for others.
    static std::optional<Key> DecidedKey(const MSG& message);
    // The focused button while it shows its cue; none otherwise.
    std::optional<ControlId> FocusedWithCue() const;
    // Every control shows the focus cue from now on (the first key).
    void ShowFocusCues();
    // Puts the keyboard's focus on the button (none: on the dialog itself,
    // where no button shows a cue).
    void FocusButton(std::optional<ControlId> id);
    void DrawNotice(HDC dc);
    // The notice's font at the window's scale: the largest of its sizes at
    // which the notice fits its strip.
    void MakeNoticeFont();
    void InvalidateNotice();
    // Places a control at its layout rectangle carried to the window's DPI.
    void PlaceControl(ControlId id);
    void ReportSkinFailure();
    ControlSlot& SlotOf(ControlId id) { return controls_[ControlIndex(id)]; }

    SkinSet& skins_;
    HICON icon_;
    // What screen readers read as the dialog's name and description: the
    // shown screen's message and its notice; empty before the first screen
    // (the window's title then).
    std::wstring screenMessage_;
    std::wstring noticeText_;
    Notice notice_;
    HFONT noticeFont_ = nullptr;
    // A screen has begun and its focus is still to be placed.
    bool screenBegun_ = false;
    // The first layout met a broken skin: the window stays hidden, its message shows.
    bool skinFailed_ = false;
    // The button the focus goes back to when the window is activated again.
    std::optional<ControlId> focus_;
    CKavProgressCtrl progress_;
    CKavButton ok_;
    CKavButton close_;
    CKavButton cancel_;
    CKavStatic configuredVersion_;
    CKavStatic deviceVersion_;
    CKavStatic fileVersion_;
    std::array<ControlSlot, kControlCount> controls_;
    // Before the context: a box's closing reaches the run.
    OwnedMessageBoxes messageBoxes_;
    // Last, so that it goes first: a run still working is waited for while
    // the controls above still exist.
    std::unique_ptr<UpdaterContext> context_;

    friend struct DialogMaps;
};

}  // namespace zeltar::gui
