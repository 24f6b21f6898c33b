#pragma once
// The updater's window on GTK 4: an undecorated, fixed-size window whose
// background is the screen's skin image, with the skinned buttons, labels
// and progress bar laid over it as widgets of their own, so that the
// keyboard and screen readers reach them as the pointer does; its
// description is the shown screen's wording. It carries
// out the core's screen layouts and presents its screen model (the View
// seam), hands the buttons, the keys the screen decides and the desktop's
// close to the run, asks the desktop to move it when its background is
// dragged, and runs the program's main loop: the run itself goes on a
// thread of its own, so the loop never waits on the mouse.
#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/updater_context.h"
#include "base/view.h"
#include "skin/detail_skin.h"
#include "platform/linux/gui/skin_font.h"
#include "skin/skin_set.h"

namespace zeltar::gui {

// The window's title, shown by the desktop and found by tests; the
// program's own messages carry it too.
constexpr const char* kWindowTitle = "ZELTAR Firmware Updater";

// An image cut for a control, with the same piece of the 2x set.
struct SkinFace {
    std::unique_ptr<SkinImage> image;
    DetailPiece detail;
};

struct SkinButton {
    GtkWidget* widget = nullptr;
    GtkWidget* face = nullptr;
    SkinFace normal;
    SkinFace hover;
    SkinFace pressed;
};

struct SkinLabel {
    GtkWidget* widget = nullptr;
    SkinFace slice;
    std::string text;
    bool skinFace = false;
};

struct SkinBar {
    GtkWidget* face = nullptr;
    // The toolkit's bar, drawn transparent over the face: it gives screen
    // readers the bar's role and value (0 to 100).
    GtkWidget* widget = nullptr;
    SkinFace background;
    SkinFace fill;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
};

// The controls in the order of their ids (base/view_types.h): the buttons
// first, then the bar, then the labels.
constexpr size_t kButtonCount = ControlIndex(ControlId::Progress);
constexpr size_t kFirstLabel = ControlIndex(ControlId::ConfiguredLabel);
constexpr size_t kLabelCount = kControlCount - kFirstLabel;

class GtkUpdaterWindow : public View {
public:
    // skins and detail must outlive the window.
    GtkUpdaterWindow(SkinSet& skins, DetailSkin& detail, LabelFaces faces);
    ~GtkUpdaterWindow() override;
    GtkUpdaterWindow(const GtkUpdaterWindow&) = delete;
    GtkUpdaterWindow& operator=(const GtkUpdaterWindow&) = delete;

    // Starts the run of context on its own thread and turns the main loop
    // until the dialog ends; the window shows itself once its first screen
    // is laid out. True when it ended on a success screen.
    bool Run(UpdaterContext& context);
    // A second start called: the window, once shown, comes to the front.
    void BringToFront();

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

private:
    void CreateWidgets();
    void CreateButton(SkinButton& button);
    void CreateLabel(SkinLabel& label);
    void CreateBar();
    void ListenToInput();
    // Shows the focus cue; then a key whose meaning the screen decides
    // goes to the run. False for any other key.
    bool PressKey(unsigned keyval, GdkModifierType modifiers);
    void Show();
    void FocusButton(std::optional<ControlId> id);
    void ReportSkinFailure();
    void PresentNotice(const Notice& notice);
    void StartMove(GtkGestureDrag* gesture, double offsetX, double offsetY);
    void Cut(SkinFace& face, const SkinPiece& piece);
    // Draws face whole into the widget's area, from the 2x set on a screen of scale 2 or more.
    void Paint(cairo_t* cr, GtkWidget* widget, SkinFace& face, int width, int height);

    static void DrawBackground(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);
    static void DrawButton(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* button);
    static void DrawLabel(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);
    static void DrawBar(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);
    static void DrawNotice(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);

    // The button or label of id; null for a control of another kind.
    SkinButton* ButtonOf(ControlId id);
    SkinLabel* LabelOf(ControlId id);
    // The button that has the keyboard's focus with its cue shown.
    std::optional<ControlId> FocusedButton() const;

    SkinSet& skins_;
    DetailSkin& detail_;
    LabelFaces faces_;
    UpdaterContext* context_ = nullptr;

    GtkWidget* window_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    GtkWidget* background_ = nullptr;
    GtkWidget* notice_ = nullptr;
    const SkinImage* backgroundImage_ = nullptr;
    DetailPiece backgroundDetail_;
    // The controls at their ControlIndex, and every control's placed widget.
    std::array<SkinButton, kButtonCount> buttons_;
    SkinBar bar_;
    std::array<SkinLabel, kLabelCount> labels_;
    std::array<GtkWidget*, kControlCount> placed_{};
    Notice noticeText_;

    bool moving_ = false;
    // A screen switch began: its presentation moves the focus.
    bool screenChanged_ = false;
    // The focus cue shows from the first key the window takes.
    bool cueShown_ = false;
    bool ended_ = false;
    bool skinFailed_ = false;
};

}  // namespace zeltar::gui
