#pragma once
// The updater's window on X: one caption-less top-level window sized to the
// screen's background image, with the skinned buttons, labels and progress
// bar painted into it. It carries out the core's screen layouts (the View
// seam), turns clicks on its buttons, Enter, Escape and the window
// manager's close into the updater's actions, has itself moved when its
// background is dragged, and runs the program's event loop, which also
// carries out the flash worker's handed-over calls.
#include <memory>
#include <optional>
#include <string>

#include "app/updater_context.h"
#include "base/view.h"
#include "platform/linux/gui/button_pointer.h"
#include "platform/linux/gui/pipe_ui_dispatcher.h"
#include "platform/linux/gui/skin_controls.h"
#include "skin/skin_set.h"
// Last: Xlib's macros (None among them) would clash with the names above.
#include "platform/linux/gui/x11_drawing.h"
#include "platform/linux/gui/x11_text.h"

namespace zeltar::x11 {

// The window's title, named by the window manager and found by tests.
constexpr const char* kWindowTitle = "ZELTAR Firmware Updater";
// The caption of the program's own messages.
constexpr const char* kProgramTitle = "ZELTARUpdater";

class X11UpdaterWindow : public View {
public:
    // fonts: the labels' face, prepared on the side (it must outlive the window).
    X11UpdaterWindow(const Screen24& screen, SkinSet& skins, PipeUiDispatcher& ui, FontPreparation& fonts);
    ~X11UpdaterWindow() override;
    X11UpdaterWindow(const X11UpdaterWindow&) = delete;
    X11UpdaterWindow& operator=(const X11UpdaterWindow&) = delete;

    // Runs the start-up check on context, shows the window and handles its
    // events until the dialog ends. True when it ended on a success screen.
    bool Run(UpdaterContext& context);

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

private:
    void CreateWindow();
    void CentreAndShow();
    void OnEvent(XEvent& event);
    void OnButtonPress(const XButtonEvent& event);
    void OnButtonRelease(const XButtonEvent& event);
    void Click(ControlId id);
    void ReportSkinFailure();
    // Marks an area of the window as to be painted again.
    void Invalidate(const ControlRect& area);
    void InvalidateAll();
    void InvalidateButtons();
    // Paints the invalid area into the frame and copies it to the window.
    void Repaint();
    void CopyToWindow(const ControlRect& area);
    void DrawLabelText(const SkinLabel& label, const ControlRect& area);
    void DrawNotice(const ControlRect& area);
    ControlRect NoticeRect() const;
    const TextFont& InitialFont();
    const TextFont& SkinFont();
    void SetSizeHints();
    bool PastDragThreshold(const XMotionEvent& event) const;
    void StartDrag();

    SkinButton* ButtonOf(ControlId id);
    SkinLabel* LabelOf(ControlId id);
    ControlRect* RectOf(ControlId id);
    bool* VisibleOf(ControlId id);

    Screen24 screen_;
    Display* display_;
    SkinSet& skins_;
    PipeUiDispatcher& ui_;
    UpdaterContext* context_ = nullptr;

    Window window_ = None;
    GC gc_ = nullptr;
    Pixmap frame_ = None;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::unique_ptr<TextCanvas> frameText_;
    Atom deleteAtom_ = None;
    // Opened when first drawn with: a run that never shows a message draws
    // with the skin's face only.
    FontPreparation& fontPreparation_;
    std::unique_ptr<TextFont> initialFont_;
    std::unique_ptr<TextFont> skinFont_;

    // The size of the current background, which the window takes; the
    // place where the window was shown, once it is.
    int width_ = 1;
    int height_ = 1;
    bool shown_ = false;
    int shownX_ = 0;
    int shownY_ = 0;

    const SkinImage* background_ = nullptr;
    int backgroundSlot_ = 0;
    // True from a new background until the screen's first paint, while its
    // layout may still cut from the screen's other images.
    bool cutSourcesHeld_ = false;
    SkinButton ok_;
    SkinButton close_;
    SkinButton cancel_;
    SkinLabel configuredVersion_;
    SkinLabel deviceVersion_;
    SkinLabel fileVersion_;
    SkinBar progress_;
    Notice notice_;

    ButtonPointer pointer_{{&ok_, &close_, &cancel_}};
    // Pixels the pointer must move with the button held before a press on
    // the background becomes a drag.
    static constexpr int kDragThreshold = 3;
    bool pressedOnBackground_ = false;
    bool dragging_ = false;
    int dragPointerX_ = 0;
    int dragPointerY_ = 0;
    int dragWindowX_ = 0;
    int dragWindowY_ = 0;

    // The part of the frame that no longer shows the controls' state: each
    // change marks only what it alters, so a step of the bar sends a few columns.
    ControlRect invalid_;
    bool ended_ = false;
    bool skinFailed_ = false;
    std::optional<ScreenId> lastScreen_;
};

}  // namespace zeltar::x11
