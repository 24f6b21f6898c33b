/*
 * Shows the updater's screens in one undecorated GTK window, whose controls are drawing areas and
 * buttons placed by pixel on a fixed container. The constructor builds the widgets and connects
 * their signals; after that a screen is a series of calls that store images, texts and values and
 * queue a redraw, and the draw callbacks read that stored state. Input goes the other way, from
 * clicks, keys and the close request to the context that Run was given. Run makes the start-up
 * check before it shows the window, then turns the main context until ended_ is set.
 */
#include "platform/linux/gui/gtk_updater_window.h"

#include <cmath>

#include "app/device_detection.h"
#include "app/end_notice.h"
#include "app/screens.h"
#include "app/screen_layouts.h"
#include "app/startup_check.h"
#include "platform/linux/gui/cairo_skin.h"
#include "platform/linux/gui/message_dialog.h"
#include "skin/label_text.h"
#include "skin/progress_fill.h"
#include "skin/screen_texts.h"

namespace zeltar::gui {

namespace {

constexpr uint32_t kLabelTextColour = 0xFFFFFF;
// Pixels the pointer must move with the button held before a press on the
// background becomes a move: a plain click moves nothing.
constexpr double kDragThreshold = 3;

// The skinned buttons draw their own faces: the theme's frame, padding and
// fill go, and the keyboard's focus shows as a ring inside the face.
constexpr const char* kSkinStyle =
    "button.skin, progressbar.skin, progressbar.skin * {"
    "  padding: 0; margin: 0; border: none; background: none; box-shadow: none;"
    "  min-width: 0; min-height: 0; outline: none; }"
    "button.skin:focus-visible { outline: 2px solid #FFFFFF; outline-offset: -3px; }";

Area AreaOf(int width, int height) { return Area{0, 0, static_cast<double>(width), static_cast<double>(height)}; }

// The style is set for the whole display, but its selectors name the skin class, so other widgets
// keep the theme's look. Application priority puts it above the theme. The display keeps its own
// reference to the provider, which is why ours is dropped at the end.
void ApplySkinStyle() {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kSkinStyle, -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

}  // namespace

GtkUpdaterWindow::GtkUpdaterWindow(SkinSet& skins, DetailSkin& detail, LabelFaces faces)
    : skins_(skins), detail_(detail), faces_(std::move(faces)) {
    ApplySkinStyle();
    // The order matters: ListenToInput connects to widgets that CreateWidgets has made, and the
    // failure handler comes last because its message needs window_ as parent.
    CreateWidgets();
    ListenToInput();
    skins_.SetFailureHandler([this] { ReportSkinFailure(); });
}

GtkUpdaterWindow::~GtkUpdaterWindow() {
    // The handler captures this, and skins_ is a reference to an object that outlives the window,
    // so the handler goes before anything is torn down.
    skins_.SetFailureHandler(nullptr);
    gtk_window_destroy(GTK_WINDOW(window_));
    // The destruction reaches the display before the program goes on.
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void GtkUpdaterWindow::CreateWidgets() {
    window_ = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window_), kWindowTitle);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    // A window that cannot be resized takes its size from its content, so the size request that
    // SetBackground makes for the background also sizes the window.
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_icon_name(GTK_WINDOW(window_), "com.varnel.ZeltarUpdater");

    fixed_ = gtk_fixed_new();
    gtk_window_set_child(GTK_WINDOW(window_), fixed_);
    // Widgets stack in the order they are put: the background lowest, the notice on top.
    background_ = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION,
                                          nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(background_), &GtkUpdaterWindow::DrawBackground, this, nullptr);
    gtk_fixed_put(GTK_FIXED(fixed_), background_, 0, 0);

    CreateLabel(configuredVersion_, ControlId::ConfiguredLabel);
    CreateLabel(deviceVersion_, ControlId::DeviceLabel);
    CreateLabel(fileVersion_, ControlId::FileLabel);
    CreateBar();
    // Tab goes through the buttons in the order the footer reads.
    CreateButton(ok_, "OK");
    CreateButton(cancel_, "Cancel");
    CreateButton(close_, "Close");

    notice_ = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_STATUS, nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(notice_), &GtkUpdaterWindow::DrawNotice, this, nullptr);
    gtk_widget_set_visible(notice_, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), notice_, 0, 0);
}

// A button is two widgets: the GTK button, which takes input, focus and state, and a drawing area
// inside it that paints the skin. The face carries no text, so the name is given to assistive
// tools as a property. The button starts hidden at 0, 0 until a screen moves and shows it.
void GtkUpdaterWindow::CreateButton(SkinButton& button, const char* name) {
    button.widget = gtk_button_new();
    gtk_widget_add_css_class(button.widget, "skin");
    gtk_accessible_update_property(GTK_ACCESSIBLE(button.widget), GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
    button.face = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION,
                                          nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(button.face), &GtkUpdaterWindow::DrawButton, this, nullptr);
    gtk_button_set_child(GTK_BUTTON(button.widget), button.face);
    // The face follows the pointer and the press through the button's state.
    g_signal_connect_swapped(button.widget, "state-flags-changed", G_CALLBACK(gtk_widget_queue_draw), button.face);
    gtk_widget_set_visible(button.widget, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), button.widget, 0, 0);
}

void GtkUpdaterWindow::CreateLabel(SkinLabel& label, ControlId id) {
    // The id is stored before UpdateLabelName, which looks up the caption by it once a screen is
    // known.
    label.id = id;
    label.widget = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_LABEL,
                                           nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(label.widget), &GtkUpdaterWindow::DrawLabel, this, nullptr);
    UpdateLabelName(label);
    gtk_widget_set_visible(label.widget, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), label.widget, 0, 0);
}

// The bar is two widgets in the same place. The drawing area paints the skin, while the GTK
// progress bar above it tells assistive tools the role, name and value. That one is made
// transparent rather than hidden, because a hidden widget is not reported to them, and it is no
// pointer target, so presses pass through it. Whatever moves or shows one must do the same to the
// other.
void GtkUpdaterWindow::CreateBar() {
    bar_.face = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION,
                                        nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(bar_.face), &GtkUpdaterWindow::DrawBar, this, nullptr);
    gtk_widget_set_visible(bar_.face, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), bar_.face, 0, 0);
    bar_.widget = gtk_progress_bar_new();
    gtk_widget_add_css_class(bar_.widget, "skin");
    gtk_widget_set_opacity(bar_.widget, 0);
    gtk_widget_set_can_target(bar_.widget, FALSE);
    gtk_accessible_update_property(GTK_ACCESSIBLE(bar_.widget), GTK_ACCESSIBLE_PROPERTY_LABEL, "Update progress", -1);
    gtk_widget_set_visible(bar_.widget, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), bar_.widget, 0, 0);
}

void GtkUpdaterWindow::ListenToInput() {
    g_signal_connect_swapped(ok_.widget, "clicked", G_CALLBACK(+[](GtkUpdaterWindow* self) {
                                 self->Click(ControlId::Ok);
                             }),
                             this);
    // Cancel and Close both report ControlId::Close, so the two buttons end the run by the same
    // path.
    for (SkinButton* button : {&close_, &cancel_}) {
        g_signal_connect_swapped(button->widget, "clicked", G_CALLBACK(+[](GtkUpdaterWindow* self) {
                                     self->Click(ControlId::Close);
                                 }),
                                 this);
    }
    // Enter and Escape are the dialog's own OK and Cancel, which end the
    // run: taken before a focused button would see Enter as a press, so a
    // stray Enter never starts a write.
    GtkEventController* keys = gtk_event_controller_key_new();
    // The capture phase runs from the window down to the focused widget, so this handler sees the
    // key first; returning TRUE below then keeps it from the button.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, unsigned key, unsigned, GdkModifierType,
                                    GtkUpdaterWindow* self) -> gboolean {
                         if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_ISO_Enter &&
                             key != GDK_KEY_Escape) {
                             return FALSE;
                         }
                         self->RequestClose();
                         return TRUE;
                     }),
                     this);
    gtk_widget_add_controller(window_, keys);
    g_signal_connect(window_, "close-request", G_CALLBACK(+[](GtkWindow*, GtkUpdaterWindow* self) -> gboolean {
                         self->RequestClose();
                         // TRUE stops GTK's default handling, which would destroy the window. The
                         // window has to live until the destructor, since screens may still change
                         // its widgets while the context brings the run to its end.
                         return TRUE;
                     }),
                     this);

    // A press on the background or a label that moves on becomes the desktop's move of the window.
    GtkGesture* drag = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag, "drag-begin", G_CALLBACK(+[](GtkGestureDrag*, double, double, GtkUpdaterWindow* self) {
                         // A new press clears the flag that the last move left set; without this
                         // the window could be dragged just once.
                         self->moving_ = false;
                     }),
                     this);
    g_signal_connect(drag, "drag-update",
                     G_CALLBACK(+[](GtkGestureDrag* gesture, double x, double y, GtkUpdaterWindow* self) {
                         self->StartMove(gesture, x, y);
                     }),
                     this);
    gtk_widget_add_controller(fixed_, GTK_EVENT_CONTROLLER(drag));
}

void GtkUpdaterWindow::StartMove(GtkGestureDrag* gesture, double offsetX, double offsetY) {
    // Drag updates keep coming while the button is held, so moving_ lets one press start one move
    // at most. The distance is measured in a straight line: an offset of (2, 2) is about 2.8 and
    // still counts as a click, (3, 1) is about 3.2 and starts the move.
    if (moving_ || std::hypot(offsetX, offsetY) < kDragThreshold) return;
    moving_ = true;
    double startX = 0;
    double startY = 0;
    gtk_gesture_drag_get_start_point(gesture, &startX, &startY);
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
    double surfaceX = 0;
    double surfaceY = 0;
    // GDK wants the press in the surface's coordinates, but the gesture gives it in those of
    // fixed_. It is first converted to the window, and then the window's own offset within its
    // surface is added.
    gtk_native_get_surface_transform(GTK_NATIVE(window_), &surfaceX, &surfaceY);
    graphene_point_t start = GRAPHENE_POINT_INIT(static_cast<float>(startX), static_cast<float>(startY));
    graphene_point_t inWindow;
    if (!gtk_widget_compute_point(fixed_, window_, &start, &inWindow)) return;
    GtkEventController* controller = GTK_EVENT_CONTROLLER(gesture);
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), gtk_gesture_get_device(GTK_GESTURE(gesture)), GDK_BUTTON_PRIMARY,
                            inWindow.x + surfaceX, inWindow.y + surfaceY,
                            gtk_event_controller_get_current_event_time(controller));
    // From here the desktop follows the pointer, and the button's release may not come back to
    // this window. The reset ends the gesture so that it does not wait for it; the device and the
    // event time are read from it before that.
    gtk_event_controller_reset(controller);
}

bool GtkUpdaterWindow::Run(UpdaterContext& context) {
    context_ = &context;
    // The worker's end is not an event of the main context, so the blocking iteration below could
    // sleep through it. The wakeup makes the loop turn and look at its condition again.
    context.SetWorkerFinishedHook([] { g_main_context_wakeup(nullptr); });
    // As the dialog's initialisation: the first screen is laid out, and the
    // check's waits pass, before the window is first shown (unless the
    // check's long search shows it waiting).
    checking_ = true;
    RunStartupCheck(context);
    checking_ = false;
    // The check itself may end the run, through EndDialog or a skin failure; the window is then
    // not presented here and the loop below does not turn.
    if (!ended_) Show();
    while (!ended_) g_main_context_iteration(nullptr, TRUE);
    // Success needs three things: no skin image failed, some screen was begun, and the last one
    // begun is a success screen. lastScreen_ is tested before it is read because a run can end
    // without a screen.
    return !skinFailed_ && lastScreen_ && IsSuccessScreen(*lastScreen_);
}

void GtkUpdaterWindow::Show() {
    shown_ = true;
    gtk_window_present(GTK_WINDOW(window_));
}

void GtkUpdaterWindow::BringToFront() {
    // Before Show this does nothing, so it cannot reveal a window that the start-up check is still
    // holding back.
    if (shown_ && !ended_) gtk_window_present(GTK_WINDOW(window_));
}

void GtkUpdaterWindow::ShowWaitingState() {
    // The screen that the search ends on when no mouse comes, its buttons
    // ending the program, with a notice that the search goes on.
    ShowScreen02(*context_);
    SetNotice(Notice{NoticeAreaOf(ScreenId::Screen02), kSearchGoesOnNotice});
    // The flag tells the next BeginScreen to take the notice away. It is set after this screen is
    // laid out, so that the notice just placed stays until the screen changes.
    waiting_ = true;
    Show();
}

void GtkUpdaterWindow::Click(ControlId id) {
    // Without a context, that is before Run, a click has nothing to act on and is dropped.
    if (context_ == nullptr) return;
    if (id == ControlId::Ok) {
        ConfirmUpdate(*context_);
    } else {
        CloseUpdater(*context_);
    }
}

void GtkUpdaterWindow::RequestClose() {
    if (context_ != nullptr) CloseUpdater(*context_);
}

void GtkUpdaterWindow::ReportSkinFailure() {
    // Every later cut of the same missing image would report it again: once is enough.
    if (skinFailed_) return;
    // The flag is set before the message is shown, so a further report that comes while the
    // message is up returns at once instead of opening a second one. It also makes Run return
    // false.
    skinFailed_ = true;
    ShowMessage(kProgramTitle, kSkinLoadFailedMessage);
    // The end waits for a running worker; without one the run ends at once,
    // and no worker starts after it.
    if (context_ != nullptr) {
        context_->RequestEnd();
    } else {
        ended_ = true;
    }
}

void GtkUpdaterWindow::Paint(cairo_t* cr, GtkWidget* widget, SkinFace& face, int width, int height) {
    // The scale factor is read at each draw and not stored, so the choice of detail image can
    // follow the window to a screen of another scale.
    PaintWhole(cr, face.image.get(), AreaOf(width, height),
               detail_.At(gtk_widget_get_scale_factor(widget), face.detail));
}

void GtkUpdaterWindow::DrawBackground(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self) {
    auto* window = static_cast<GtkUpdaterWindow*>(self);
    PaintWhole(cr, window->backgroundImage_, AreaOf(width, height),
               window->detail_.At(gtk_widget_get_scale_factor(GTK_WIDGET(area)), window->backgroundDetail_));
}

void GtkUpdaterWindow::DrawButton(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self) {
    auto* window = static_cast<GtkUpdaterWindow*>(self);
    // One callback serves the three buttons and finds its own by the drawing area it was called
    // for. The state is read from the button around it, which is the widget that tracks the
    // pointer and the press.
    for (SkinButton* button : {&window->ok_, &window->close_, &window->cancel_}) {
        if (button->face != GTK_WIDGET(area)) continue;
        const GtkStateFlags state = gtk_widget_get_state_flags(button->widget);
        // Pressed while held down over it, lit while the pointer is over it.
        SkinFace* face = &button->normal;
        // A button held down under the pointer has both flags set, so the pressed state is tested
        // first; the other way round the pressed face would not show.
        if ((state & GTK_STATE_FLAG_ACTIVE) != 0) {
            face = &button->pressed;
        } else if ((state & GTK_STATE_FLAG_PRELIGHT) != 0) {
            face = &button->hover;
        }
        window->Paint(cr, button->face, *face, width, height);
    }
}

void GtkUpdaterWindow::DrawLabel(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self) {
    auto* window = static_cast<GtkUpdaterWindow*>(self);
    SkinLabel* label = nullptr;
    for (SkinLabel* candidate : {&window->configuredVersion_, &window->deviceVersion_, &window->fileVersion_}) {
        if (candidate->widget == GTK_WIDGET(area)) label = candidate;
    }
    if (label == nullptr) return;
    window->Paint(cr, label->widget, label->slice, width, height);
    // A label is drawn in the initial face until SetLabelSkinFont is called for it. The text goes
    // over the slice, which is a piece of the skin and serves as the label's background.
    const TextFace& face = label->skinFace ? window->faces_.skin : window->faces_.initial;
    PaintTextLine(cr, label->text, face, kLabelTextColour, AreaOf(width, height), kLabelTextLeft);
}

void GtkUpdaterWindow::DrawBar(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self) {
    auto* window = static_cast<GtkUpdaterWindow*>(self);
    SkinBar& bar = window->bar_;
    // The empty bar, and over it as much of the fill as the value reveals;
    // the fill keeps its pixels across and is only squeezed down.
    window->Paint(cr, GTK_WIDGET(area), bar.background, width, height);
    const SkinImage* fill = bar.fill.image.get();
    if (fill == nullptr) return;
    const int f = ProgressFillWidth(bar.value, bar.minimum, bar.maximum, width, fill->Width());
    if (f <= 0) return;
    // For a fill image 300 by 20 and a bar 10 high, a revealed width of 120 takes the left 120 by
    // 20 pixels and draws them 120 by 10: the scale across stays 1, so the pattern does not
    // stretch as the bar grows.
    PaintImage(cr, fill, Area{0, 0, static_cast<double>(f), static_cast<double>(fill->Height())},
               Area{0, 0, static_cast<double>(f), static_cast<double>(height)},
               window->detail_.At(gtk_widget_get_scale_factor(GTK_WIDGET(area)), bar.fill.detail));
}

void GtkUpdaterWindow::Cut(SkinFace& face, const SkinPiece& piece) {
    face.image = skins_.CutSkinPiece(piece);
    // Image and detail change together. PaintImage prefers the detail when it gets one, so a
    // detail left from the former piece would be drawn in place of the new image.
    face.detail.Reset(piece);
}

void GtkUpdaterWindow::DrawNotice(GtkDrawingArea*, cairo_t* cr, int width, int height, void* self) {
    const auto* window = static_cast<GtkUpdaterWindow*>(self);
    SetColour(cr, kEndNoticeFill);
    cairo_paint(cr);
    PaintTextLine(cr, window->noticeText_.text, window->faces_.skin, kEndNoticeTextColour, AreaOf(width, height),
                  kEndNoticeTextLeft);
}

SkinButton* GtkUpdaterWindow::ButtonOf(ControlId id) {
    switch (id) {
        case ControlId::Ok: return &ok_;
        case ControlId::Close: return &close_;
        case ControlId::Cancel: return &cancel_;
        default: return nullptr;
    }
}

SkinLabel* GtkUpdaterWindow::LabelOf(ControlId id) {
    switch (id) {
        case ControlId::ConfiguredLabel: return &configuredVersion_;
        case ControlId::DeviceLabel: return &deviceVersion_;
        case ControlId::FileLabel: return &fileVersion_;
        default: return nullptr;
    }
}

GtkWidget* GtkUpdaterWindow::WidgetOf(ControlId id) {
    // The bar's drawing area stands for the control here. MoveControl and ShowControl therefore
    // treat Progress once more, for the transparent progress bar above it.
    if (id == ControlId::Progress) return bar_.face;
    if (SkinButton* button = ButtonOf(id)) return button->widget;
    if (SkinLabel* label = LabelOf(id)) return label->widget;
    return nullptr;
}

void GtkUpdaterWindow::UpdateLabelName(const SkinLabel& label) {
    // Named as the screen's caption beside it names it, with the value it shows.
    const std::string name = lastScreen_ ? LabelAccessibleName(*lastScreen_, label.id, label.text) : label.text;
    gtk_accessible_update_property(GTK_ACCESSIBLE(label.widget), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

void GtkUpdaterWindow::UpdateBarValue() {
    const double range = bar_.maximum - bar_.minimum;
    // The fraction runs from 0 to 1: a value of 50 in a range of 0 to 200 gives 0.25. An empty
    // range gives 0 instead of a division by zero. It goes to the transparent bar, while the
    // redraw is for the drawn one.
    const double share = range > 0 ? (bar_.value - bar_.minimum) / range : 0;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_.widget), share);
    gtk_widget_queue_draw(bar_.face);
}

void GtkUpdaterWindow::BeginScreen(ScreenId screen) {
    // The screen is stored first because UpdateLabelName, called at the end, picks the captions by
    // it. The labels are renamed here even when their texts stay, as the same value can have
    // another caption on the new screen.
    lastScreen_ = screen;
    if (waiting_) {
        waiting_ = false;
        SetNotice(Notice{});
    }
    // What the screen's image says, for those who cannot see it.
    const std::string message = ScreenMessageText(screen);
    gtk_accessible_update_property(GTK_ACCESSIBLE(window_), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, message.c_str(), -1);
    for (const SkinLabel* label : {&configuredVersion_, &deviceVersion_, &fileVersion_}) UpdateLabelName(*label);
}

void GtkUpdaterWindow::SetBackground(int slot) {
    // The screen that is left needs its images no more: only the new
    // background stays decoded with the images this screen cuts from.
    skins_.KeepOnly(slot);
    backgroundImage_ = skins_.GetSkinImage(slot);
    // Without an image the size and the detail stay as they were, and PaintWhole draws nothing for
    // a null image, so the window keeps its size.
    if (backgroundImage_ != nullptr) {
        const int width = backgroundImage_->Width();
        const int height = backgroundImage_->Height();
        gtk_widget_set_size_request(background_, width, height);
        backgroundDetail_.Reset(SkinPiece{slot, SkinRect{0, 0, width, height}});
    }
    gtk_widget_queue_draw(background_);
}

void GtkUpdaterWindow::MoveControl(ControlId id, int x, int y, int width, int height) {
    GtkWidget* widget = WidgetOf(id);
    if (widget == nullptr) return;
    gtk_fixed_move(GTK_FIXED(fixed_), widget, x, y);
    gtk_widget_set_size_request(widget, width, height);
    // A button's face takes its size too: the button would keep the face's
    // old size as its own smallest one.
    if (SkinButton* button = ButtonOf(id)) gtk_widget_set_size_request(button->face, width, height);
    if (id == ControlId::Progress) {
        gtk_fixed_move(GTK_FIXED(fixed_), bar_.widget, x, y);
        gtk_widget_set_size_request(bar_.widget, width, height);
    }
}

void GtkUpdaterWindow::ShowControl(ControlId id, bool visible) {
    GtkWidget* widget = WidgetOf(id);
    if (widget == nullptr) return;
    gtk_widget_set_visible(widget, visible);
    if (id == ControlId::Progress) gtk_widget_set_visible(bar_.widget, visible);
}

void GtkUpdaterWindow::SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                       const SkinPiece& pressed) {
    SkinButton* button = ButtonOf(id);
    if (button == nullptr) return;
    // The three faces are cut now, ahead of use, so a change of the button's state needs no more
    // than a redraw that picks another face.
    Cut(button->normal, normal);
    Cut(button->hover, hover);
    Cut(button->pressed, pressed);
    gtk_widget_queue_draw(button->face);
}

void GtkUpdaterWindow::SetLabelSlice(ControlId id, const SkinPiece& slice) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr) return;
    Cut(label->slice, slice);
    gtk_widget_queue_draw(label->widget);
}

void GtkUpdaterWindow::SetLabelSkinFont(ControlId id) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr) return;
    // The flag stays set through later texts and screens, so one call is enough for a label.
    label->skinFace = true;
    gtk_widget_queue_draw(label->widget);
}

void GtkUpdaterWindow::SetLabelText(ControlId id, const std::string& text) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr) return;
    label->text = text;
    UpdateLabelName(*label);
    gtk_widget_queue_draw(label->widget);
}

void GtkUpdaterWindow::SetBarImages(const SkinPiece& background, const SkinPiece& fill) {
    Cut(bar_.fill, fill);
    Cut(bar_.background, background);
    gtk_widget_queue_draw(bar_.face);
}

void GtkUpdaterWindow::SetBarRange(int minimum, int maximum) {
    bar_.minimum = minimum;
    bar_.maximum = maximum;
    // The share is worked out again from the stored minimum, maximum and value, so the range and
    // the value may be set in either order.
    UpdateBarValue();
}

void GtkUpdaterWindow::SetBarValue(int value) {
    bar_.value = value;
    UpdateBarValue();
}

void GtkUpdaterWindow::SetNotice(const Notice& notice) {
    // The notice is stored because DrawNotice reads its text later, when GTK draws. Right and
    // bottom are exclusive: left 20 and right 220 make it 200 wide. A notice with an empty text,
    // such as Notice{}, hides the widget.
    noticeText_ = notice;
    const SkinRect& area = notice.area;
    gtk_fixed_move(GTK_FIXED(fixed_), notice_, area.left, area.top);
    gtk_widget_set_size_request(notice_, area.right - area.left, area.bottom - area.top);
    gtk_accessible_update_property(GTK_ACCESSIBLE(notice_), GTK_ACCESSIBLE_PROPERTY_LABEL, notice.text.c_str(), -1);
    gtk_widget_set_visible(notice_, !notice.text.empty());
    gtk_widget_queue_draw(notice_);
}

void GtkUpdaterWindow::ShowMessage(const std::string& caption, const std::string& text) {
    RunMessageDialog(GTK_WINDOW(window_), caption, text);
    // The notice comes before a search of minutes, which the window shows.
    if (checking_ && !shown_ && !ended_ && caption == kBootloaderMessageCaption) ShowWaitingState();
}

// This sets the flag and nothing more. Run tests it after each turn of the loop, so a callback
// that ends the run can still return normally, and the window itself stays until the destructor.
void GtkUpdaterWindow::EndDialog() { ended_ = true; }

}  // namespace zeltar::gui
