#pragma once
// The main dialog: the program's only window. It binds the template's
// controls to the skinned control objects, carries out the updater's screen
// layouts (the View seam) with the skin set's images, and turns the
// buttons, the dialog keys and dragging into the updater's actions.
#include <array>
#include <memory>
#include <string>

#include "app/ui_dispatcher.h"
#include "app/updater_context.h"
#include "base/clock.h"
#include "base/system_services.h"
#include "base/view.h"
#include "frontend/updater_session.h"
#include "platform/win32/gui/skin/kav_button.h"
#include "platform/win32/gui/skin/kav_image_dialog.h"
#include "platform/win32/gui/skin/kav_progress_ctrl.h"
#include "platform/win32/gui/skin/kav_static.h"
#include "skin/skin_set.h"

namespace zeltar::gui {

// The caption of the program's own messages.
constexpr wchar_t kProgramTitle[] = L"ZELTARUpdater";
// Never drawn (the window has no caption); named on the taskbar button.
constexpr wchar_t kWindowTitle[] = L"ZELTAR Firmware Updater";

class CVarnelUpdaterDlg : public CKavImageDialog, public View {
public:
    // The updater runs on the session's clock, mouse and services, and its
    // screens reach the window through the session's trace when it has one.
    CVarnelUpdaterDlg(SkinSet& skins, UiDispatcher& ui, UpdaterSession& session);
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
    void SetNotice(const Notice& notice) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void EndDialog() override;

    // True once the run has ended (the dialog ended, or ends when its worker has).
    bool Ended() const;

protected:
    void DoDataExchange(DataExchange& exchange) override;
    BOOL OnInitDialog() override;
    bool OnMessage(Message& message) override;
    // Enter, Escape and the system's close: the same wish as Close.
    void OnOK() override;
    void OnCancel() override;

private:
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
    void OnCloseClicked();
    void OnOkClicked();
    void OnCancelClicked();

    // The long search for a mouse in its bootloader goes on: the screen it
    // ends on when no mouse comes, shown with a notice that it goes on.
    void ShowWaitingState();
    void DrawNotice(HDC dc);
    void MakeNoticeFont();
    // Places a control at its layout rectangle carried to the window's DPI.
    void PlaceControl(ControlId id);
    void ReportSkinFailure();
    SubclassedControl* ControlOf(ControlId id);
    CKavButton* ButtonOf(ControlId id);
    CKavStatic* LabelOf(ControlId id);

    SkinSet& skins_;
    HICON icon_;
    ScreenId screen_ = ScreenId::Screen01;
    // What screen readers read as the dialog's name: the shown screen's
    // message; empty before the first screen (the window's title then).
    std::wstring screenMessage_;
    Notice notice_;
    // The start-up check runs (inside the dialog's initialisation); the
    // dialog shows the search's waiting state.
    bool checking_ = false;
    bool waiting_ = false;
    HFONT noticeFont_ = nullptr;
    // Each control's rectangle as the layouts give it (96-DPI pixels), by
    // id from the first; empty until the control is first moved.
    static constexpr size_t kControlCount =
        static_cast<size_t>(ControlId::FileLabel) - static_cast<size_t>(ControlId::Close) + 1;
    std::array<SkinRect, kControlCount> controlLayouts_{};
    CKavProgressCtrl progress_;
    CKavButton ok_;
    CKavButton close_;
    CKavButton cancel_;
    CKavStatic configuredVersion_;
    CKavStatic deviceVersion_;
    CKavStatic fileVersion_;
    // Last, so that it goes first: a worker still running is waited for
    // while the controls above still exist.
    std::unique_ptr<UpdaterContext> context_;

    friend struct DialogMaps;
};

}  // namespace zeltar::gui
