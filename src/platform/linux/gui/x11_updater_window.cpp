#include "platform/linux/gui/x11_updater_window.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>

#include "app/end_notice.h"
#include "base/word_wrap.h"
#include "app/startup_check.h"
#include "platform/linux/gui/frame_painter.h"
#include "platform/linux/gui/window_icon.h"
#include "platform/linux/gui/x11_message_box.h"
#include "platform/linux/gui/x11_window_manager.h"
#include "skin/label_text.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace zeltar::x11 {

namespace {

constexpr uint32_t kLabelTextColour = 0xFFFFFF;
// The most pixels painted in memory at once.
constexpr int kStripPixels = 16 * 1024;

// The window manager's decoration hint: flags = decorations given, decorations = none.
struct MotifHints {
    unsigned long flags = 2;
    unsigned long functions = 0;
    unsigned long decorations = 0;
    long inputMode = 0;
    unsigned long status = 0;
};

// The atoms that the window's set-up and the start-up check's window search
// name. Xlib keeps every atom it has been told: asked for together in one
// round trip, they spare the set-up's calls, which name them one at a
// time, a round trip each.
const char* const kStartUpAtoms[] = {"_NET_WM_NAME",    "UTF8_STRING",      "_NET_WM_PID",  "_NET_WM_ICON",
                                     "_MOTIF_WM_HINTS", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_NET_CLIENT_LIST"};

void AskForStartUpAtoms(Display* display) {
    constexpr int kCount = static_cast<int>(sizeof(kStartUpAtoms) / sizeof(kStartUpAtoms[0]));
    Atom atoms[kCount];
    XInternAtoms(display, const_cast<char**>(kStartUpAtoms), kCount, False, atoms);
}

}  // namespace

X11UpdaterWindow::X11UpdaterWindow(const Screen24& screen, SkinSet& skins, PipeUiDispatcher& ui,
                                   FontPreparation& fonts)
    : screen_(screen), display_(screen.display), skins_(skins), ui_(ui), fontPreparation_(fonts) {
    CreateWindow();
    skins_.SetFailureHandler([this] { ReportSkinFailure(); });
}

X11UpdaterWindow::~X11UpdaterWindow() {
    skins_.SetFailureHandler(nullptr);
    frameText_.reset();
    if (frame_ != None) XFreePixmap(display_, frame_);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

void X11UpdaterWindow::CreateWindow() {
    AskForStartUpAtoms(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // the frame covers the whole window
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            KeyPressMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, RootWindow(display_, screen_.screen), 0, 0, 1, 1, 0, screen_.depth, InputOutput,
                            screen_.visual, CWBackPixmap | CWEventMask, &attributes);

    SetWindowTitle(display_, window_, kWindowTitle);
    SetProgramProperties(display_, window_, "zeltar-updater", "ZELTARUpdater", kWindowIcon, kWindowIconLength);

    MotifHints hints;
    const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display_, window_, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);

    deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteAtom_, 1);

    // Copies from the frame never miss a part, so the server need not report them.
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, window_, GCGraphicsExposures, &values);
}

bool X11UpdaterWindow::Run(UpdaterContext& context) {
    context_ = &context;
    context.SetWorkerFinishedHook([this] { ui_.Wake(); });
    // As the dialog's initialisation: the first screen is laid out, and the
    // check's waits pass, before the window is first shown.
    RunStartupCheck(context);
    if (!ended_) CentreAndShow();
    while (!ended_) {
        ui_.RunPending();
        while (!ended_ && XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            OnEvent(event);
        }
        if (ended_) break;
        Repaint();
        XFlush(display_);
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {ui_.WakeFd(), POLLIN, 0}};
        poll(fds, 2, -1);
    }
    return !skinFailed_ && lastScreen_ && IsSuccessScreen(*lastScreen_);
}

void X11UpdaterWindow::CentreAndShow() {
    // Centred from the background's own size: a window manager may not have
    // applied the window's resize yet, so the server's idea of it can be stale.
    shownX_ = (DisplayWidth(display_, screen_.screen) - width_) / 2;
    shownY_ = (DisplayHeight(display_, screen_.screen) - height_) / 2;
    shown_ = true;
    SetSizeHints();
    XMoveResizeWindow(display_, window_, shownX_, shownY_, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_));
    Repaint();
    XMapRaised(display_, window_);
    XFlush(display_);
}

void X11UpdaterWindow::SetSizeHints() {
    // A fixed size, and once shown the program's own place, so that a window
    // manager neither resizes it nor places it elsewhere.
    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PMaxSize;
    hints.width = hints.min_width = hints.max_width = width_;
    hints.height = hints.min_height = hints.max_height = height_;
    if (shown_) {
        hints.flags |= PPosition;
        hints.x = shownX_;
        hints.y = shownY_;
    }
    XSetWMNormalHints(display_, window_, &hints);
}

void X11UpdaterWindow::OnEvent(XEvent& event) {
    if (event.xany.window != window_) return;
    switch (event.type) {
        case Expose:
            CopyToWindow(ControlRect{event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
            break;
        case MotionNotify:
            if (pressedOnBackground_ && PastDragThreshold(event.xmotion)) {
                pressedOnBackground_ = false;
                StartDrag();
            }
            if (dragging_) {
                XMoveWindow(display_, window_, dragWindowX_ + event.xmotion.x_root - dragPointerX_,
                            dragWindowY_ + event.xmotion.y_root - dragPointerY_);
            } else if (!pressedOnBackground_) {
                if (pointer_.Move(event.xmotion.x, event.xmotion.y)) InvalidateButtons();
            }
            break;
        case LeaveNotify:
            // Leaves caused by another client's grab (a screenshot) are no pointer movement.
            if (!dragging_ && event.xcrossing.mode == NotifyNormal && pointer_.Leave()) InvalidateButtons();
            break;
        case ButtonPress:
            OnButtonPress(event.xbutton);
            break;
        case ButtonRelease:
            OnButtonRelease(event.xbutton);
            break;
        case KeyPress: {
            // Enter and Escape: the dialog's own OK and Cancel, the same wish as Close.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) CloseUpdater(*context_);
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom_) CloseUpdater(*context_);
            break;
        default:
            break;
    }
}

void X11UpdaterWindow::OnButtonPress(const XButtonEvent& event) {
    if (event.button != Button1) return;
    if (pointer_.Press(event.x, event.y)) {
        InvalidateButtons();
        return;
    }
    // The progress bar takes its own clicks; the background and the labels move the window.
    if (progress_.visible && progress_.rect.Contains(event.x, event.y)) return;
    // The drag starts once the pointer moves with the button held, not on the
    // press: a plain click on the background then moves nothing, and a window
    // manager asked to move the window always still sees the button go up
    // (a press and release quicker than its grab would leave it moving the
    // window after the pointer).
    pressedOnBackground_ = true;
    dragPointerX_ = event.x_root;
    dragPointerY_ = event.y_root;
}

bool X11UpdaterWindow::PastDragThreshold(const XMotionEvent& event) const {
    return std::abs(event.x_root - dragPointerX_) >= kDragThreshold ||
           std::abs(event.y_root - dragPointerY_) >= kDragThreshold;
}

void X11UpdaterWindow::StartDrag() {
    // The window manager moves windows best (snapping, monitors, XWayland);
    // only without one does the window follow the pointer itself.
    if (WindowManagerMoves(display_, screen_.screen)) {
        AskWindowManagerToMove(display_, screen_.screen, window_, dragPointerX_, dragPointerY_, Button1);
        return;
    }
    Window child;
    if (!XTranslateCoordinates(display_, window_, RootWindow(display_, screen_.screen), 0, 0, &dragWindowX_,
                               &dragWindowY_, &child)) {
        return;
    }
    dragging_ = true;
}

void X11UpdaterWindow::OnButtonRelease(const XButtonEvent& event) {
    if (event.button != Button1) return;
    dragging_ = false;
    pressedOnBackground_ = false;
    bool changed = false;
    SkinButton* clicked = pointer_.Release(event.x, event.y, changed);
    if (changed) InvalidateButtons();
    if (clicked == &ok_) Click(ControlId::Ok);
    if (clicked == &close_) Click(ControlId::Close);
    if (clicked == &cancel_) Click(ControlId::Cancel);
}

void X11UpdaterWindow::Click(ControlId id) {
    if (id == ControlId::Ok) {
        ConfirmUpdate(*context_);
    } else {
        CloseUpdater(*context_);
    }
}

void X11UpdaterWindow::ReportSkinFailure() {
    // Every later cut of the same missing image would report it again: once is enough.
    if (skinFailed_) return;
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

void X11UpdaterWindow::Invalidate(const ControlRect& area) { invalid_ = Union(invalid_, area); }

void X11UpdaterWindow::InvalidateAll() { Invalidate(ControlRect{0, 0, width_, height_}); }

void X11UpdaterWindow::InvalidateButtons() {
    for (const SkinButton* button : {&ok_, &close_, &cancel_}) Invalidate(button->rect);
}

void X11UpdaterWindow::Repaint() {
    if (invalid_.Empty() || background_ == nullptr) return;
    const int width = background_->Width();
    const int height = background_->Height();
    if (frame_ == None || frameWidth_ != width || frameHeight_ != height) {
        frameText_.reset();
        if (frame_ != None) XFreePixmap(display_, frame_);
        frame_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               static_cast<unsigned>(screen_.depth));
        // The canvas is Xft's: it waits for the fonts' preparation to end.
        fontPreparation_.Wait();
        frameText_ = std::make_unique<TextCanvas>(screen_, frame_);
        frameWidth_ = width;
        frameHeight_ = height;
        invalid_ = ControlRect{0, 0, width, height};
    }
    const ControlRect area = Intersection(invalid_, ControlRect{0, 0, width, height});
    invalid_ = ControlRect{};
    if (area.Empty()) return;
    // In strips of a few rows: a whole new screen then needs no buffer of its size.
    const int rows = std::max(1, kStripPixels / area.width);
    for (int top = area.y; top < area.y + area.height; top += rows) {
        const ControlRect strip{area.x, top, area.width, std::min(rows, area.y + area.height - top)};
        RgbPixels pixels = PaintArea(strip, background_, {&ok_, &close_, &cancel_}, progress_,
                                     {&configuredVersion_, &deviceVersion_, &fileVersion_});
        PutArea(screen_, frame_, gc_, pixels, strip.x, strip.y);
    }
    for (const SkinLabel* label : {&configuredVersion_, &deviceVersion_, &fileVersion_}) {
        if (label->visible && label->hasText) DrawLabelText(*label, area);
    }
    DrawNotice(area);
    CopyToWindow(area);
    if (cutSourcesHeld_) {
        // The screen's controls hold their cuts by now: of its images only
        // the background is painted from again.
        skins_.KeepOnly(backgroundSlot_);
        cutSourcesHeld_ = false;
    }
}

void X11UpdaterWindow::DrawLabelText(const SkinLabel& label, const ControlRect& area) {
    // The text is cut at the label's edges, as if drawn into a bitmap of its
    // size, and at the area painted anew: elsewhere it is on the frame already.
    const ControlRect cut = Intersection(label.rect, area);
    if (cut.Empty() || label.text.empty()) return;
    const TextFont& font = label.skinFont ? SkinFont() : InitialFont();
    const XRectangle clip{static_cast<short>(cut.x), static_cast<short>(cut.y), static_cast<unsigned short>(cut.width),
                          static_cast<unsigned short>(cut.height)};
    const int top = LabelTextTop(label.rect.height, font.Height());
    frameText_->Draw(font, kLabelTextColour, label.rect.x + kLabelTextLeft, label.rect.y + top + font.Ascent(),
                     label.text, &clip);
}

const TextFont& X11UpdaterWindow::InitialFont() {
    if (!initialFont_) {
        fontPreparation_.Wait();
        initialFont_ = std::make_unique<TextFont>(display_, OpenInitialFont(screen_));
    }
    return *initialFont_;
}

const TextFont& X11UpdaterWindow::SkinFont() {
    if (!skinFont_) skinFont_ = std::make_unique<TextFont>(display_, fontPreparation_.TakeSkinFont());
    return *skinFont_;
}

ControlRect X11UpdaterWindow::NoticeRect() const {
    if (notice_.text.empty()) return {};
    const SkinRect& area = notice_.area;
    return ControlRect{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void X11UpdaterWindow::DrawNotice(const ControlRect& area) {
    const ControlRect notice = NoticeRect();
    const ControlRect cut = Intersection(notice, area);
    if (cut.Empty()) return;
    XSetForeground(display_, gc_, PixelOf(screen_, kEndNoticeFill));
    XFillRectangle(display_, frame_, gc_, cut.x, cut.y, static_cast<unsigned>(cut.width),
                   static_cast<unsigned>(cut.height));
    // The labels' face: the strip's longer words take two lines of it.
    const TextFont& font = SkinFont();
    if (!font.Usable()) return;
    const XRectangle clip{static_cast<short>(cut.x), static_cast<short>(cut.y), static_cast<unsigned short>(cut.width),
                          static_cast<unsigned short>(cut.height)};
    const std::vector<std::string> lines =
        WrapWords(notice_.text, notice.width - 2 * kEndNoticeTextLeft,
                  [&font](const std::string& line) { return font.Width(line); });
    int top = notice.y + (notice.height - font.Height() * static_cast<int>(lines.size())) / 2;
    for (const std::string& line : lines) {
        frameText_->Draw(font, kEndNoticeTextColour, notice.x + kEndNoticeTextLeft, top + font.Ascent(), line, &clip);
        top += font.Height();
    }
}

void X11UpdaterWindow::CopyToWindow(const ControlRect& area) {
    if (frame_ == None) return;
    const ControlRect cut = Intersection(area, ControlRect{0, 0, frameWidth_, frameHeight_});
    if (cut.Empty()) return;
    XCopyArea(display_, frame_, window_, gc_, cut.x, cut.y, static_cast<unsigned>(cut.width),
              static_cast<unsigned>(cut.height), cut.x, cut.y);
}

SkinButton* X11UpdaterWindow::ButtonOf(ControlId id) {
    switch (id) {
        case ControlId::Ok: return &ok_;
        case ControlId::Close: return &close_;
        case ControlId::Cancel: return &cancel_;
        default: return nullptr;
    }
}

SkinLabel* X11UpdaterWindow::LabelOf(ControlId id) {
    switch (id) {
        case ControlId::ConfiguredLabel: return &configuredVersion_;
        case ControlId::DeviceLabel: return &deviceVersion_;
        case ControlId::FileLabel: return &fileVersion_;
        default: return nullptr;
    }
}

ControlRect* X11UpdaterWindow::RectOf(ControlId id) {
    if (id == ControlId::Progress) return &progress_.rect;
    if (SkinButton* button = ButtonOf(id)) return &button->rect;
    if (SkinLabel* label = LabelOf(id)) return &label->rect;
    return nullptr;
}

bool* X11UpdaterWindow::VisibleOf(ControlId id) {
    if (id == ControlId::Progress) return &progress_.visible;
    if (SkinButton* button = ButtonOf(id)) return &button->visible;
    if (SkinLabel* label = LabelOf(id)) return &label->visible;
    return nullptr;
}

void X11UpdaterWindow::BeginScreen(ScreenId screen) { lastScreen_ = screen; }

void X11UpdaterWindow::SetBackground(int slot) {
    // The screen that is left needs its images no more: only the new
    // background stays decoded with the images this screen cuts from.
    skins_.KeepOnly(slot);
    background_ = skins_.GetSkinImage(slot);
    backgroundSlot_ = slot;
    cutSourcesHeld_ = true;
    if (background_ == nullptr) return;
    invalid_ = ControlRect{0, 0, background_->Width(), background_->Height()};
    if (width_ == background_->Width() && height_ == background_->Height()) return;
    // A screen keeps the window's top-left corner and takes its image's size;
    // the hints come first, or a window manager would refuse the new size.
    width_ = background_->Width();
    height_ = background_->Height();
    SetSizeHints();
    XResizeWindow(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
}

void X11UpdaterWindow::MoveControl(ControlId id, int x, int y, int width, int height) {
    ControlRect* rect = RectOf(id);
    if (rect == nullptr) return;
    Invalidate(*rect);
    *rect = ControlRect{x, y, width, height};
    Invalidate(*rect);
}

void X11UpdaterWindow::ShowControl(ControlId id, bool visible) {
    bool* shown = VisibleOf(id);
    if (shown == nullptr) return;
    if (*shown != visible) Invalidate(*RectOf(id));
    *shown = visible;
    // A hidden button no longer watches the pointer.
    if (SkinButton* button = ButtonOf(id); button != nullptr && !visible) pointer_.Hidden(button);
}

void X11UpdaterWindow::SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                       const SkinPiece& pressed) {
    SkinButton* button = ButtonOf(id);
    if (button == nullptr) return;
    auto normalImage = skins_.CutSkinPiece(normal);
    auto hoverImage = skins_.CutSkinPiece(hover);
    auto pressedImage = skins_.CutSkinPiece(pressed);
    button->normal = std::move(normalImage);
    button->hover = std::move(hoverImage);
    button->pressed = std::move(pressedImage);
    Invalidate(button->rect);
}

void X11UpdaterWindow::SetLabelSlice(ControlId id, const SkinPiece& slice) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr) return;
    label->slice = skins_.CutSkinPiece(slice);
    Invalidate(label->rect);
}

void X11UpdaterWindow::SetLabelSkinFont(ControlId id) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr || label->skinFont) return;
    label->skinFont = true;
    Invalidate(label->rect);
}

void X11UpdaterWindow::SetLabelText(ControlId id, const std::string& text) {
    SkinLabel* label = LabelOf(id);
    if (label == nullptr || (label->hasText && label->text == text)) return;
    label->text = text;
    label->hasText = true;
    Invalidate(label->rect);
}

void X11UpdaterWindow::SetBarImages(const SkinPiece& background, const SkinPiece& fill) {
    auto fillImage = skins_.CutSkinPiece(fill);
    auto backgroundImage = skins_.CutSkinPiece(background);
    progress_.background = std::move(backgroundImage);
    progress_.fill = std::move(fillImage);
    Invalidate(progress_.rect);
}

void X11UpdaterWindow::SetBarRange(int minimum, int maximum) {
    progress_.minimum = minimum;
    progress_.maximum = maximum;
    Invalidate(progress_.rect);
}

void X11UpdaterWindow::SetBarValue(int value) {
    // Only the fill's edge moves: the columns between its old and new end.
    if (progress_.visible) Invalidate(BarChange(progress_, progress_.value, value));
    progress_.value = value;
}

void X11UpdaterWindow::SetNotice(const Notice& notice) {
    Invalidate(NoticeRect());
    notice_ = notice;
    Invalidate(NoticeRect());
}

void X11UpdaterWindow::ShowMessage(const std::string& caption, const std::string& text) {
    MessageBoxLoop loop;
    loop.wakeFd = ui_.WakeFd();
    loop.onIdle = [this] {
        ui_.RunPending();
        Repaint();
    };
    loop.onOtherWindow = [this](XEvent& event) {
        if (event.type == Expose && event.xany.window == window_) {
            CopyToWindow(ControlRect{event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        }
    };
    ShowMessageBox(screen_, InitialFont(), window_, caption, text, loop);
}

void X11UpdaterWindow::EndDialog() { ended_ = true; }

}  // namespace zeltar::x11
