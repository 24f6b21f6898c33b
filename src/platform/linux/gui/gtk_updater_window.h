#pragma once
// The updater's window on GTK 4: an undecorated, fixed-size window whose
// background is the screen's skin image, with the skinned buttons, labels
// and progress bar laid over it as widgets of their own, so that the
// keyboard and screen readers reach them as the pointer does; its
// description is the shown screen's wording. It carries
// out the core's screen layouts (the View seam), turns the buttons, Enter,
// Escape and the desktop's close into the updater's actions, asks the
// desktop to move it when its background is dragged, and runs the
// program's main loop.
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "app/updater_context.h"
#include "base/view.h"
#include "skin/detail_skin.h"
#include "platform/linux/gui/skin_font.h"
#include "skin/skin_set.h"

namespace zeltar::gui {

// The window's title, shown by the desktop and found by tests.
constexpr const char* kWindowTitle = "ZELTAR Firmware Updater";
// The caption of the program's own messages.
constexpr const char* kProgramTitle = "ZELTARUpdater";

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
    ControlId id = ControlId::ConfiguredLabel;
    SkinFace slice;
    std::string text;
    bool skinFace = false;
};

struct SkinBar {
    GtkWidget* face = nullptr;
    // The toolkit's bar, drawn transparent over the face: it gives screen
    // readers the bar's role and value.
    GtkWidget* widget = nullptr;
    SkinFace background;
    SkinFace fill;
    int minimum = 0;
    int maximum = 100;
    int value = 0;
};

class GtkUpdaterWindow : public View {
public:
    // skins and detail must outlive the window.
    GtkUpdaterWindow(SkinSet& skins, DetailSkin& detail, LabelFaces faces);
    ~GtkUpdaterWindow() override;
    GtkUpdaterWindow(const GtkUpdaterWindow&) = delete;
    GtkUpdaterWindow& operator=(const GtkUpdaterWindow&) = delete;

    // Runs the start-up check on context, shows the window and turns the
    // main loop until the dialog ends. True when it ended on a success screen.
    bool Run(UpdaterContext& context);
    // True once the dialog has ended.
    bool Ended() const { return ended_; }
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
    void SetNotice(const Notice& notice) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void EndDialog() override;

private:
    void CreateWidgets();
    void CreateButton(SkinButton& button, const char* name);
    void CreateLabel(SkinLabel& label, ControlId id);
    void CreateBar();
    void ListenToInput();
    void Click(ControlId id);
    void RequestClose();
    void Show();
    void ShowWaitingState();
    void ReportSkinFailure();
    void UpdateLabelName(const SkinLabel& label);
    void UpdateBarValue();
    void StartMove(GtkGestureDrag* gesture, double offsetX, double offsetY);
    void Cut(SkinFace& face, const SkinPiece& piece);
    // Draws face whole into the widget's area, from the 2x set on a screen of scale 2 or more.
    void Paint(cairo_t* cr, GtkWidget* widget, SkinFace& face, int width, int height);

    static void DrawBackground(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);
    static void DrawButton(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* button);
    static void DrawLabel(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);
    static void DrawBar(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);
    static void DrawNotice(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self);

    SkinButton* ButtonOf(ControlId id);
    SkinLabel* LabelOf(ControlId id);
    GtkWidget* WidgetOf(ControlId id);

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
    SkinButton ok_;
    SkinButton close_;
    SkinButton cancel_;
    SkinLabel configuredVersion_;
    SkinLabel deviceVersion_;
    SkinLabel fileVersion_;
    SkinBar bar_;
    Notice noticeText_;

    bool moving_ = false;
    // The start-up check is running; the window is shown; it shows the
    // waiting state of the long search for a mouse in its bootloader.
    bool checking_ = false;
    bool shown_ = false;
    bool waiting_ = false;
    bool ended_ = false;
    bool skinFailed_ = false;
    std::optional<ScreenId> lastScreen_;
};

}  // namespace zeltar::gui
