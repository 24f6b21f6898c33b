#include "platform/linux/gui/gtk_updater_window.h"

#include <cmath>

#include "app/end_notice.h"
#include "app/screen_rules.h"
#include "app/update_run.h"
#include "platform/linux/gui/cairo_skin.h"
#include "platform/linux/gui/message_dialog.h"
#include "skin/label_text.h"
#include "skin/progress_fill.h"

namespace zeltar::gui {

namespace {

constexpr uint32_t kLabelTextColour = 0xFFFFFF;
// The notice's lines keep this far from the strip's top and bottom: a
// descender on the edge would read as cut off.
constexpr double kNoticeTextMargin = 2;
// Pixels the pointer must move with the button held before a press on the
// background becomes a move: a plain click moves nothing.
constexpr double kDragThreshold = 3;

// The skinned buttons draw their own faces: the theme's frame, padding and
// fill go. The keyboard's focus shows as a ring inside the face once the
// window has taken a key (the window's "cue" class), whatever the toolkit
// thinks of its own focus cue. Square corners keep the ring's every pixel
// white: a rounded one would blend its corners into the face.
constexpr const char* kSkinStyle =
    "button.skin, progressbar.skin, progressbar.skin * {"
    "  padding: 0; margin: 0; border: none; border-radius: 0; background: none; box-shadow: none;"
    "  min-width: 0; min-height: 0; outline: none; }"
    "window.cue button.skin:focus { outline: 2px solid #FFFFFF; outline-offset: -3px; }";

// The keys whose meaning the screen decides, by their key symbols.
struct KeyMeaning {
    unsigned keyval;
    Key key;
};
constexpr KeyMeaning kScreenKeys[] = {
    {GDK_KEY_Return, Key::Enter}, {GDK_KEY_KP_Enter, Key::Enter}, {GDK_KEY_ISO_Enter, Key::Enter},
    {GDK_KEY_Escape, Key::Escape}, {GDK_KEY_space, Key::Space},   {GDK_KEY_KP_Space, Key::Space},
    {GDK_KEY_Tab, Key::Tab},      {GDK_KEY_KP_Tab, Key::Tab},     {GDK_KEY_ISO_Left_Tab, Key::BackTab},
};

std::optional<Key> ScreenKeyOf(unsigned keyval, GdkModifierType modifiers) {
    for (const KeyMeaning& meaning : kScreenKeys) {
        if (meaning.keyval != keyval) continue;
        // Shift+Tab comes as ISO_Left_Tab on most layouts, as Tab with Shift on others.
        if (meaning.key == Key::Tab && (modifiers & GDK_SHIFT_MASK) != 0) return Key::BackTab;
        return meaning.key;
    }
    return std::nullopt;
}

void SetAccessibleLabel(GtkWidget* widget, const std::string& text) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

Area AreaOf(int width, int height) { return Area{0, 0, static_cast<double>(width), static_cast<double>(height)}; }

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
    CreateWidgets();
    ListenToInput();
    skins_.SetFailureHandler([this] { ReportSkinFailure(); });
}

GtkUpdaterWindow::~GtkUpdaterWindow() {
    skins_.SetFailureHandler(nullptr);
    gtk_window_destroy(GTK_WINDOW(window_));
    // The destruction reaches the display before the program goes on.
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

void GtkUpdaterWindow::CreateWidgets() {
    window_ = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window_), kWindowTitle);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_icon_name(GTK_WINDOW(window_), "com.varnel.ZeltarUpdater");

    // Only lays the controls out: a generic container without a name for
    // screen readers (its default role names it by its toolkit class, and
    // a presentation role would hide the controls inside it).
    fixed_ = GTK_WIDGET(g_object_new(GTK_TYPE_FIXED, "accessible-role", GTK_ACCESSIBLE_ROLE_GENERIC, nullptr));
    gtk_window_set_child(GTK_WINDOW(window_), fixed_);
    // Widgets stack in the order they are put: the background lowest, the notice on top.
    background_ = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION,
                                          nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(background_), &GtkUpdaterWindow::DrawBackground, this, nullptr);
    gtk_fixed_put(GTK_FIXED(fixed_), background_, 0, 0);

    for (SkinLabel& label : labels_) CreateLabel(label);
    CreateBar();
    // Tab's order is the screen model's: the window moves the focus itself.
    for (SkinButton& button : buttons_) CreateButton(button);
    for (ControlId id : kControlIds) {
        if (const SkinButton* button = ButtonOf(id)) placed_[ControlIndex(id)] = button->widget;
        if (const SkinLabel* label = LabelOf(id)) placed_[ControlIndex(id)] = label->widget;
    }
    placed_[ControlIndex(ControlId::Progress)] = bar_.face;

    notice_ = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_STATUS, nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(notice_), &GtkUpdaterWindow::DrawNotice, this, nullptr);
    gtk_widget_set_visible(notice_, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), notice_, 0, 0);
}

void GtkUpdaterWindow::CreateButton(SkinButton& button) {
    button.widget = gtk_button_new();
    gtk_widget_add_css_class(button.widget, "skin");
    // Only the window moves the focus (the screen's first button, then the
    // keys): a press held on OK and let go elsewhere leaves none there.
    gtk_widget_set_focus_on_click(button.widget, FALSE);
    button.face = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION,
                                          nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(button.face), &GtkUpdaterWindow::DrawButton, this, nullptr);
    gtk_button_set_child(GTK_BUTTON(button.widget), button.face);
    // The face follows the pointer and the press through the button's state.
    g_signal_connect_swapped(button.widget, "state-flags-changed", G_CALLBACK(gtk_widget_queue_draw), button.face);
    gtk_widget_set_visible(button.widget, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), button.widget, 0, 0);
}

void GtkUpdaterWindow::CreateLabel(SkinLabel& label) {
    label.widget = GTK_WIDGET(g_object_new(GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_LABEL,
                                           nullptr));
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(label.widget), &GtkUpdaterWindow::DrawLabel, this, nullptr);
    gtk_widget_set_visible(label.widget, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), label.widget, 0, 0);
}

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
    SetAccessibleLabel(bar_.widget, "Update progress");
    // Screen readers read the percentage the face shows, not the toolkit's fraction.
    gtk_accessible_update_property(GTK_ACCESSIBLE(bar_.widget), GTK_ACCESSIBLE_PROPERTY_VALUE_MIN, 0.0,
                                   GTK_ACCESSIBLE_PROPERTY_VALUE_MAX, 100.0, GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, 0.0,
                                   -1);
    gtk_widget_set_visible(bar_.widget, FALSE);
    gtk_fixed_put(GTK_FIXED(fixed_), bar_.widget, 0, 0);
}

void GtkUpdaterWindow::ListenToInput() {
    for (ControlId id : kControlIds) {
        SkinButton* button = ButtonOf(id);
        if (button == nullptr) continue;
        g_object_set_data(G_OBJECT(button->widget), "zeltar-control", GINT_TO_POINTER(static_cast<int>(id)));
        g_signal_connect(button->widget, "clicked", G_CALLBACK(+[](GtkWidget* widget, GtkUpdaterWindow* self) {
                             const auto id = static_cast<ControlId>(
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "zeltar-control")));
                             if (self->context_ != nullptr) self->context_->Press(id);
                         }),
                         this);
    }
    // The screen decides Enter, Escape, Space and Tab: taken before a
    // focused button would take Space or Enter as its own press, so no key
    // writes the mouse unless the screen says so.
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey*, unsigned keyval, unsigned, GdkModifierType modifiers,
                                    GtkUpdaterWindow* self) -> gboolean {
                         return self->PressKey(keyval, modifiers) ? TRUE : FALSE;
                     }),
                     this);
    gtk_widget_add_controller(window_, keys);
    g_signal_connect(window_, "close-request", G_CALLBACK(+[](GtkWindow*, GtkUpdaterWindow* self) -> gboolean {
                         if (self->context_ != nullptr) self->context_->RequestEndByUser();
                         return TRUE;
                     }),
                     this);

    // A press on the background or a label that moves on becomes the desktop's move of the window.
    GtkGesture* drag = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag, "drag-begin", G_CALLBACK(+[](GtkGestureDrag*, double, double, GtkUpdaterWindow* self) {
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

bool GtkUpdaterWindow::PressKey(unsigned keyval, GdkModifierType modifiers) {
    // The cue shows from the first key of any kind (the toolkit's arrow
    // keys move the focus too), so a key always meets a focus the user can
    // see; the first one meets it where the screen put it, on its safe
    // choice, never on a button that writes.
    if (!cueShown_) {
        cueShown_ = true;
        gtk_widget_add_css_class(window_, "cue");
    }
    const std::optional<Key> key = ScreenKeyOf(keyval, modifiers);
    if (!key || context_ == nullptr) return false;
    const KeyDecision decision = context_->PressKey(*key, FocusedButton());
    if (decision.kind == KeyDecision::Kind::Focus) FocusButton(decision.button);
    return true;
}

std::optional<ControlId> GtkUpdaterWindow::FocusedButton() const {
    if (!cueShown_) return std::nullopt;
    GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_));
    for (ControlId id : kControlIds) {
        const size_t index = ControlIndex(id);
        if (index < buttons_.size() && buttons_[index].widget == focus && gtk_widget_get_visible(focus)) return id;
    }
    return std::nullopt;
}

void GtkUpdaterWindow::FocusButton(std::optional<ControlId> id) {
    SkinButton* button = id ? ButtonOf(*id) : nullptr;
    if (button != nullptr) {
        gtk_widget_grab_focus(button->widget);
    } else {
        gtk_root_set_focus(GTK_ROOT(window_), nullptr);
    }
}

void GtkUpdaterWindow::StartMove(GtkGestureDrag* gesture, double offsetX, double offsetY) {
    if (moving_ || std::hypot(offsetX, offsetY) < kDragThreshold) return;
    moving_ = true;
    double startX = 0;
    double startY = 0;
    gtk_gesture_drag_get_start_point(gesture, &startX, &startY);
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
    double surfaceX = 0;
    double surfaceY = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(window_), &surfaceX, &surfaceY);
    graphene_point_t start = GRAPHENE_POINT_INIT(static_cast<float>(startX), static_cast<float>(startY));
    graphene_point_t inWindow;
    if (!gtk_widget_compute_point(fixed_, window_, &start, &inWindow)) return;
    GtkEventController* controller = GTK_EVENT_CONTROLLER(gesture);
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), gtk_gesture_get_device(GTK_GESTURE(gesture)), GDK_BUTTON_PRIMARY,
                            inWindow.x + surfaceX, inWindow.y + surfaceY,
                            gtk_event_controller_get_current_event_time(controller));
    gtk_event_controller_reset(controller);
}

bool GtkUpdaterWindow::Run(UpdaterContext& context) {
    context_ = &context;
    context.SetWorkerFinishedHook([] { g_main_context_wakeup(nullptr); });
    // The run lays out the first screen through the main loop, which shows
    // the window; a run that cannot start has ended already.
    if (!StartRun(context)) ended_ = ended_ || context.Ended();
    while (!ended_) g_main_context_iteration(nullptr, TRUE);
    return !skinFailed_ && IsSuccessScreen(context.Screen().screen);
}

void GtkUpdaterWindow::Show() {
    // A skin that failed to load shows only its message.
    if (skinFailed_ || ended_ || gtk_widget_get_visible(window_)) return;
    gtk_window_present(GTK_WINDOW(window_));
}

void GtkUpdaterWindow::BringToFront() {
    if (gtk_widget_get_visible(window_) && !ended_) gtk_window_present(GTK_WINDOW(window_));
}

void GtkUpdaterWindow::ReportSkinFailure() {
    // Every later cut of the same missing image would report it again: once is enough.
    if (skinFailed_) return;
    skinFailed_ = true;
    // The end waits for a write that runs; without a run the window ends at once.
    ShowMessage(kWindowTitle, kSkinLoadFailedMessage, [this] {
        if (context_ != nullptr) {
            context_->RequestEnd();
        } else {
            ended_ = true;
        }
    });
}

void GtkUpdaterWindow::Paint(cairo_t* cr, GtkWidget* widget, SkinFace& face, int width, int height) {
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
    for (SkinButton& button : window->buttons_) {
        if (button.face != GTK_WIDGET(area)) continue;
        const GtkStateFlags state = gtk_widget_get_state_flags(button.widget);
        // Pressed while held down over it, lit while the pointer is over it.
        SkinFace* face = &button.normal;
        if ((state & GTK_STATE_FLAG_ACTIVE) != 0) {
            face = &button.pressed;
        } else if ((state & GTK_STATE_FLAG_PRELIGHT) != 0) {
            face = &button.hover;
        }
        window->Paint(cr, button.face, *face, width, height);
    }
}

void GtkUpdaterWindow::DrawLabel(GtkDrawingArea* area, cairo_t* cr, int width, int height, void* self) {
    auto* window = static_cast<GtkUpdaterWindow*>(self);
    for (SkinLabel& label : window->labels_) {
        if (label.widget != GTK_WIDGET(area)) continue;
        window->Paint(cr, label.widget, label.slice, width, height);
        const TextFace& face = label.skinFace ? window->faces_.skin : window->faces_.initial;
        PaintTextLine(cr, label.text, face, kLabelTextColour, AreaOf(width, height), kLabelTextLeft);
    }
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
    PaintImage(cr, fill, Area{0, 0, static_cast<double>(f), static_cast<double>(fill->Height())},
               Area{0, 0, static_cast<double>(f), static_cast<double>(height)},
               window->detail_.At(gtk_widget_get_scale_factor(GTK_WIDGET(area)), bar.fill.detail));
}

void GtkUpdaterWindow::Cut(SkinFace& face, const SkinPiece& piece) {
    face.image = skins_.CutSkinPiece(piece);
    face.detail.Reset(piece);
}

void GtkUpdaterWindow::DrawNotice(GtkDrawingArea*, cairo_t* cr, int width, int height, void* self) {
    const auto* window = static_cast<GtkUpdaterWindow*>(self);
    SetColour(cr, kEndNoticeFill);
    cairo_paint(cr);
    PaintTextBlock(cr, window->noticeText_.text, window->faces_.skin, kEndNoticeTextColour, AreaOf(width, height),
                   kEndNoticeTextLeft, kNoticeTextMargin);
}

SkinButton* GtkUpdaterWindow::ButtonOf(ControlId id) {
    const size_t index = ControlIndex(id);
    return index < buttons_.size() ? &buttons_[index] : nullptr;
}

SkinLabel* GtkUpdaterWindow::LabelOf(ControlId id) {
    const size_t index = ControlIndex(id);
    return index >= kFirstLabel && index - kFirstLabel < labels_.size() ? &labels_[index - kFirstLabel] : nullptr;
}

void GtkUpdaterWindow::BeginScreen(ScreenId) { screenChanged_ = true; }

void GtkUpdaterWindow::SetBackground(int slot) {
    // The screen that is left needs its images no more: only the new
    // background stays decoded with the images this screen cuts from.
    skins_.KeepOnly(slot);
    backgroundImage_ = skins_.GetSkinImage(slot);
    if (backgroundImage_ != nullptr) {
        const int width = backgroundImage_->Width();
        const int height = backgroundImage_->Height();
        gtk_widget_set_size_request(background_, width, height);
        backgroundDetail_.Reset(SkinPiece{slot, SkinRect{0, 0, width, height}});
    }
    gtk_widget_queue_draw(background_);
}

void GtkUpdaterWindow::MoveControl(ControlId id, int x, int y, int width, int height) {
    GtkWidget* widget = placed_[ControlIndex(id)];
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
    gtk_widget_set_visible(placed_[ControlIndex(id)], visible);
    if (id == ControlId::Progress) gtk_widget_set_visible(bar_.widget, visible);
}

void GtkUpdaterWindow::SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                       const SkinPiece& pressed) {
    SkinButton* button = ButtonOf(id);
    if (button == nullptr) return;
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
    label->skinFace = true;
    gtk_widget_queue_draw(label->widget);
}

void GtkUpdaterWindow::SetLabelText(ControlId id, const std::string& text) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr) return;
    label->text = text;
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
    gtk_widget_queue_draw(bar_.face);
}

void GtkUpdaterWindow::SetBarValue(int value) {
    // The flow's last step goes past the end: the bar shows it full, and
    // screen readers read the same percentage as it moves.
    bar_.value = ShownProgress(value);
    gtk_accessible_update_property(GTK_ACCESSIBLE(bar_.widget), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW,
                                   static_cast<double>(bar_.value), -1);
    gtk_widget_queue_draw(bar_.face);
}

void GtkUpdaterWindow::PresentScreen(const ScreenModel& model) {
    // What the screen's image says and what state it stands in, for those who cannot see it.
    gtk_accessible_update_property(GTK_ACCESSIBLE(window_), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                   model.message.c_str(), -1);
    // A label the screen names goes to screen readers by its name; one
    // without a name (no caption, no value) is only part of the picture.
    for (ControlId id : kControlIds) {
        SkinLabel* label = LabelOf(id);
        if (label == nullptr) continue;
        std::string name;
        for (const LabelModel& shown : model.labels) {
            if (shown.id == id) name = shown.accessibleName;
        }
        SetAccessibleLabel(label->widget, name);
        gtk_accessible_update_state(GTK_ACCESSIBLE(label->widget), GTK_ACCESSIBLE_STATE_HIDDEN, name.empty(), -1);
    }
    for (const ButtonModel& shown : model.buttons) {
        SkinButton* button = ButtonOf(shown.id);
        if (button == nullptr) continue;
        SetAccessibleLabel(button->widget, shown.name);
        gtk_accessible_update_property(GTK_ACCESSIBLE(button->widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                       shown.description.c_str(), -1);
    }
    gtk_accessible_update_property(GTK_ACCESSIBLE(bar_.widget), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW,
                                   static_cast<double>(model.progress), -1);
    PresentNotice(model.notice);
    Show();
    // A new screen takes the focus to its first button; the same screen
    // presented again leaves the focus where the user put it.
    if (screenChanged_) {
        screenChanged_ = false;
        FocusButton(model.firstFocus);
    }
}

void GtkUpdaterWindow::PresentNotice(const Notice& notice) {
    noticeText_ = notice;
    const SkinRect& area = notice.area;
    gtk_fixed_move(GTK_FIXED(fixed_), notice_, area.left, area.top);
    gtk_widget_set_size_request(notice_, area.right - area.left, area.bottom - area.top);
    SetAccessibleLabel(notice_, notice.text);
    gtk_widget_set_visible(notice_, !notice.text.empty());
    gtk_widget_queue_draw(notice_);
}

void GtkUpdaterWindow::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) {
    ShowMessageDialog(GTK_WINDOW(window_), caption, text, std::move(closed));
}

void GtkUpdaterWindow::EndDialog() { ended_ = true; }

}  // namespace zeltar::gui
