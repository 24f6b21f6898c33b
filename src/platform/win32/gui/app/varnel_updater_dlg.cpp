#include "platform/win32/gui/app/varnel_updater_dlg.h"

#include <algorithm>

#include "app/end_notice.h"
#include "app/screen_rules.h"
#include "app/update_run.h"
#include "base/folders.h"
#include "platform/win32/gui/app/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_write_hold.h"
#include "skin/screen_texts.h"

namespace zeltar::gui {

namespace {

// The template's control ids are the updater's.
static_assert(IDC_CLOSE_BUTTON == static_cast<int>(ControlId::Close) &&
              IDC_OK_BUTTON == static_cast<int>(ControlId::Ok) &&
              IDC_CANCEL_BUTTON == static_cast<int>(ControlId::Cancel) &&
              IDC_PROGRESS == static_cast<int>(ControlId::Progress) &&
              IDC_CONFIGURED_VERSION == static_cast<int>(ControlId::ConfiguredLabel) &&
              IDC_DEVICE_VERSION == static_cast<int>(ControlId::DeviceLabel) &&
              IDC_FILE_VERSION == static_cast<int>(ControlId::FileLabel));

// The notice's face: the system's dialog face at the size of the skin's
// wording, smaller (down to the last height) where a text would not fit
// its strip at that size. Heights in 96-DPI pixels.
const wchar_t kNoticeFace[] = L"Tahoma";
constexpr int kNoticeFontHeights[] = {12, 11, 10, 9};
constexpr UINT kNoticeFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

COLORREF ColourRefOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

RECT RectOf(const SkinRect& area) { return RECT{area.left, area.top, area.right, area.bottom}; }

// Moves the window with the mouse: the system's move loop, as if the
// caption had been pressed.
constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION;

}  // namespace

struct DialogMaps {
    using Dlg = CVarnelUpdaterDlg;
    static constexpr MessageEntry<Dlg> messages[] = {
        {WM_PAINT, &Dlg::OnPaint},
        {WM_QUERYDRAGICON, &Dlg::OnQueryDragIcon},
        {WM_ERASEBKGND, &Dlg::OnEraseBkgnd},
        {WM_SYSCOMMAND, &Dlg::OnSysCommand},
        {WM_LBUTTONDOWN, &Dlg::OnLButtonDown},
        {WM_QUERYENDSESSION, &Dlg::OnQueryEndSession},
        {WM_GETOBJECT, &Dlg::OnGetObject},
        {WM_DPICHANGED, &Dlg::OnDpiChanged},
        {WM_ACTIVATE, &Dlg::OnActivate},
        {WM_SETFOCUS, &Dlg::OnSetFocus},
        {WM_COMMAND, &Dlg::OnButtonClicked},
    };
};

CVarnelUpdaterDlg::CVarnelUpdaterDlg(SkinSet& skins, UiDispatcher& ui, UpdaterSession& session,
                                     const std::string& accessDeniedHelp)
    : CKavImageDialog(IDD_ZELTARUPDATER_DIALOG, nullptr, skins.Codec(), skins.ProgramFolder(), skins.Separator()),
      skins_(skins),
      icon_(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      progress_(Skin()),
      ok_(Skin()),
      close_(Skin()),
      cancel_(Skin()),
      configuredVersion_(Skin()),
      deviceVersion_(Skin()),
      fileVersion_(Skin()),
      messageBoxes_(ui),
      context_(std::make_unique<UpdaterContext>(session.Traced(*this), session.GetClock(), ui, session.System(),
                                                session.Hid())) {
    controls_[ControlIndex(ControlId::Close)] = {&close_, &close_, nullptr, {}};
    controls_[ControlIndex(ControlId::Ok)] = {&ok_, &ok_, nullptr, {}};
    controls_[ControlIndex(ControlId::Cancel)] = {&cancel_, &cancel_, nullptr, {}};
    controls_[ControlIndex(ControlId::Progress)] = {&progress_, nullptr, nullptr, {}};
    controls_[ControlIndex(ControlId::ConfiguredLabel)] = {&configuredVersion_, nullptr, &configuredVersion_, {}};
    controls_[ControlIndex(ControlId::DeviceLabel)] = {&deviceVersion_, nullptr, &deviceVersion_, {}};
    controls_[ControlIndex(ControlId::FileLabel)] = {&fileVersion_, nullptr, &fileVersion_, {}};
    context_->settings.showsWaitingScreen = true;
    context_->settings.accessDeniedHelp = accessDeniedHelp;
    session.Watch(*context_, {});
    skins_.SetFailureHandler([this] { ReportSkinFailure(); });
    // The skin font, by face name for the labels; failure leaves them a
    // fallback. Loaded before the window exists, which answers at once.
    AddFontResourceW(Utf8ToWide(SkinFontPath(GetProgramFolder(context_->system), '\\')).c_str());
}

CVarnelUpdaterDlg::~CVarnelUpdaterDlg() {
    // A box's closing still reaches the run, which then ends.
    messageBoxes_.CloseAll();
    context_.reset();
    skins_.SetFailureHandler(nullptr);
    if (noticeFont_ != nullptr) DeleteObject(noticeFont_);
}

void CVarnelUpdaterDlg::DoDataExchange(DataExchange& exchange) {
    for (ControlId id : kControlIds) exchange.Bind(static_cast<int>(id), *SlotOf(id).control);
}

BOOL CVarnelUpdaterDlg::OnInitDialog() {
    CKavImageDialog::OnInitDialog();

    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    // Dragging the caption-less window shows its contents, not a frame. The
    // system has this setting for all windows only; it is not saved to the profile.
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    SetWindowLongW(Handle(), GWL_STYLE, GetWindowLongW(Handle(), GWL_STYLE) & ~WS_CAPTION);
    SetWindowTextW(Handle(), kWindowTitle);
    CenterWindow();

    for (ControlId id : kControlIds) {
        if (id != ControlId::ConfiguredLabel) ShowWindow(SlotOf(id).control->Handle(), SW_HIDE);
    }
    // No focus cue until the first key, as in any dialog.
    SendMessageW(Handle(), WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);

    // The run's thread does the check; the window shows itself with the first screen.
    StartRun(*context_);
    // The focus is placed by each screen, not by the dialog manager.
    return FALSE;
}

bool CVarnelUpdaterDlg::OnMessage(Message& message) { return RouteMessage(*this, DialogMaps::messages, message); }

std::optional<Key> CVarnelUpdaterDlg::DecidedKey(const MSG& message) {
    switch (message.wParam) {
        case VK_RETURN: return Key::Enter;
        case VK_ESCAPE: return Key::Escape;
        case VK_SPACE: return Key::Space;
        case VK_TAB: return GetKeyState(VK_SHIFT) < 0 ? Key::BackTab : Key::Tab;
        default: return std::nullopt;
    }
}

bool CVarnelUpdaterDlg::PreTranslateMessage(const MSG& message) {
    const bool key = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    if (!key || Handle() == nullptr || (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd))) return false;
    ShowFocusCues();
    const std::optional<Key> decided = message.message == WM_KEYDOWN ? DecidedKey(message) : std::nullopt;
    if (!decided) return false;
    // A key held down repeats: only its first press counts, so that a held
    // key does not press the next screen's button as well.
    constexpr LPARAM kRepeated = 1 << 30;
    if ((message.lParam & kRepeated) != 0) return true;
    const KeyDecision decision = context_->PressKey(*decided, FocusedWithCue());
    if (decision.kind == KeyDecision::Kind::Focus) FocusButton(decision.button);
    return true;
}

std::optional<ControlId> CVarnelUpdaterDlg::FocusedWithCue() const {
    for (ControlId id : kControlIds) {
        const CKavButton* button = controls_[ControlIndex(id)].button;
        if (button != nullptr && button->ShowsFocusCue() && IsWindowVisible(button->Handle())) return id;
    }
    return std::nullopt;
}

void CVarnelUpdaterDlg::ShowFocusCues() {
    const WPARAM show = MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS);
    SendMessageW(Handle(), WM_UPDATEUISTATE, show, 0);
    // Told directly as well: the system need not pass the state on to them.
    for (ControlSlot& slot : controls_) {
        if (slot.button != nullptr) SendMessageW(slot.button->Handle(), WM_UPDATEUISTATE, show, 0);
    }
}

void CVarnelUpdaterDlg::FocusButton(std::optional<ControlId> id) {
    focus_ = id;
    // An inactive window takes the focus when it is activated again.
    if (GetActiveWindow() != Handle()) return;
    const CKavButton* button = id ? SlotOf(*id).button : nullptr;
    SetFocus(button != nullptr && IsWindowVisible(button->Handle()) ? button->Handle() : Handle());
}

void CVarnelUpdaterDlg::OnActivate(Message& message) {
    if (LOWORD(message.wParam) != WA_INACTIVE) {
        FocusButton(focus_);
        return;
    }
    // What had the focus gets it back.
    HWND focused = GetFocus();
    focus_ = std::nullopt;
    for (ControlId id : kControlIds) {
        const CKavButton* button = SlotOf(id).button;
        if (button != nullptr && button->Handle() == focused) focus_ = id;
    }
}

void CVarnelUpdaterDlg::OnSetFocus(Message&) {
    // The dialog itself holds the focus where no button has it (the dialog
    // manager would hand it to its first control).
}

void CVarnelUpdaterDlg::OnButtonClicked(Message& message) {
    const auto id = static_cast<ControlId>(LOWORD(message.wParam));
    const bool ours = ControlIndex(id) < kControlCount && SlotOf(id).button != nullptr;
    // Other commands (the system's close as IDCANCEL) go on to the dialog's handling.
    message.handled = ours;
    if (ours && HIWORD(message.wParam) == BN_CLICKED) context_->Press(id);
}

void CVarnelUpdaterDlg::OnCancel() { context_->RequestEndByUser(); }

void CVarnelUpdaterDlg::OnPaint(Message& message) {
    if (!IsIconic(Handle())) {
        message.handled = false;  // the dialog's own painting
        return;
    }
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(Handle(), &paint);
    SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client{};
    GetClientRect(Handle(), &client);
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    DrawIcon(dc, x, y, icon_);
    EndPaint(Handle(), &paint);
}

void CVarnelUpdaterDlg::OnQueryDragIcon(Message& message) { message.result = reinterpret_cast<LRESULT>(icon_); }

void CVarnelUpdaterDlg::OnEraseBkgnd(Message& message) {
    message.handled = CKavImageDialog::OnMessage(message);
    if (message.handled) DrawNotice(reinterpret_cast<HDC>(message.wParam));
}

void CVarnelUpdaterDlg::DrawNotice(HDC dc) {
    if (notice_.text.empty()) return;
    const DpiScale& scale = Skin().Scale();
    RECT strip = RectOf(scale.Rect(notice_.area));
    HBRUSH fill = CreateSolidBrush(ColourRefOf(kEndNoticeFill));
    FillRect(dc, &strip, fill);
    DeleteObject(fill);
    HGDIOBJ previousFont = SelectObject(dc, noticeFont_ != nullptr ? noticeFont_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColourRefOf(kEndNoticeTextColour));
    strip.left += scale.Pixels(kEndNoticeTextLeft);
    strip.right -= scale.Pixels(kEndNoticeTextLeft);
    // Broken into lines at its spaces, the lines centred in the strip together.
    RECT measured = strip;
    DrawTextW(dc, noticeText_.c_str(), static_cast<int>(noticeText_.size()), &measured, kNoticeFormat | DT_CALCRECT);
    strip.top += std::max(0L, (strip.bottom - strip.top - (measured.bottom - measured.top)) / 2);
    DrawTextW(dc, noticeText_.c_str(), static_cast<int>(noticeText_.size()), &strip, kNoticeFormat);
    SelectObject(dc, previousFont);
}

void CVarnelUpdaterDlg::MakeNoticeFont() {
    if (noticeFont_ != nullptr) DeleteObject(noticeFont_);
    noticeFont_ = nullptr;
    if (noticeText_.empty()) return;
    const DpiScale& scale = Skin().Scale();
    RECT strip = RectOf(scale.Rect(notice_.area));
    strip.left += scale.Pixels(kEndNoticeTextLeft);
    strip.right -= scale.Pixels(kEndNoticeTextLeft);
    HDC screen = GetDC(nullptr);
    for (int height : kNoticeFontHeights) {
        if (noticeFont_ != nullptr) DeleteObject(noticeFont_);
        noticeFont_ = CreateFontW(-scale.Pixels(height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                  kNoticeFace);
        HGDIOBJ previous = SelectObject(screen, noticeFont_);
        RECT measured = strip;
        DrawTextW(screen, noticeText_.c_str(), static_cast<int>(noticeText_.size()), &measured,
                  kNoticeFormat | DT_CALCRECT);
        SelectObject(screen, previous);
        const bool fits = measured.bottom <= strip.bottom && measured.right <= strip.right;
        if (fits) break;
    }
    ReleaseDC(nullptr, screen);
}

void CVarnelUpdaterDlg::InvalidateNotice() {
    RECT strip = RectOf(Skin().Scale().Rect(notice_.area));
    InvalidateRect(Handle(), &strip, TRUE);
}

void CVarnelUpdaterDlg::OnSysCommand(Message& message) {
    // The skinned buttons announce the pointer's arrival as WM_SYSCOMMAND
    // with their control id; those are no system commands.
    const auto id = static_cast<ControlId>(message.wParam);
    message.handled = ControlIndex(id) < kControlCount && SlotOf(id).button != nullptr;
}

void CVarnelUpdaterDlg::OnLButtonDown(Message& message) {
    SendMessageW(Handle(), WM_SYSCOMMAND, kMoveByCaption, 0);
    message.handled = false;  // the press still reaches the default processing
}

void CVarnelUpdaterDlg::OnQueryEndSession(Message& message) {
    message.result = EndSessionHeldOff(Handle()) ? FALSE : TRUE;
}

void CVarnelUpdaterDlg::OnGetObject(Message& message) {
    // The skin paints the screen's message; screen readers get it as the
    // name of the dialog's client area, and the notice as its description,
    // the window text staying its title.
    message.result = AccessibleObjectResult(Handle(), message.wParam, message.lParam,
                                            AccessibleTexts{screenMessage_, noticeText_, L""});
    message.handled = message.result != 0;
}

void CVarnelUpdaterDlg::OnDpiChanged(Message& message) {
    ChangeDpi(LOWORD(message.wParam), *reinterpret_cast<const RECT*>(message.lParam));
    for (ControlId id : kControlIds) PlaceControl(id);
    for (ControlSlot& slot : controls_) {
        if (slot.label != nullptr) slot.label->Rescale();
    }
    MakeNoticeFont();
    // The pieces are chosen again for the new scale as they are drawn.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    message.result = 0;
}

void CVarnelUpdaterDlg::ReportSkinFailure() {
    // One message: the run ends when it is closed, whatever else fails meanwhile.
    if (skinFailed_) return;
    skinFailed_ = true;
    messageBoxes_.Show(Handle(), kWindowTitle, Utf8ToWide(kSkinLoadFailedMessage), [this] { context_->RequestEnd(); });
}

void CVarnelUpdaterDlg::BeginScreen(ScreenId) { screenBegun_ = true; }

void CVarnelUpdaterDlg::SetBackground(int slot) { SetBackgroundImage(skins_.GetSkinImage(slot), slot); }

void CVarnelUpdaterDlg::MoveControl(ControlId id, int x, int y, int width, int height) {
    SlotOf(id).layout = SkinRect{x, y, x + width, y + height};
    PlaceControl(id);
}

void CVarnelUpdaterDlg::PlaceControl(ControlId id) {
    const ControlSlot& slot = SlotOf(id);
    if (slot.layout == SkinRect{}) return;
    const SkinRect placed = Skin().Scale().Rect(slot.layout);
    MoveWindow(slot.control->Handle(), placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, TRUE);
}

void CVarnelUpdaterDlg::ShowControl(ControlId id, bool visible) {
    ShowWindow(SlotOf(id).control->Handle(), visible ? SW_SHOW : SW_HIDE);
}

void CVarnelUpdaterDlg::SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                        const SkinPiece& pressed) {
    CKavButton* button = SlotOf(id).button;
    if (button == nullptr) return;
    SkinFace normalFace(skins_.CutSkinPiece(normal), normal);
    SkinFace hoverFace(skins_.CutSkinPiece(hover), hover);
    SkinFace pressedFace(skins_.CutSkinPiece(pressed), pressed);
    button->SetImages(std::move(normalFace), std::move(hoverFace), std::move(pressedFace), SkinFace());
}

void CVarnelUpdaterDlg::SetLabelSlice(ControlId id, const SkinPiece& slice) {
    if (CKavStatic* label = SlotOf(id).label) label->SetBackgroundSlice(SkinFace(skins_.CutSkinPiece(slice), slice));
}

void CVarnelUpdaterDlg::SetLabelSkinFont(ControlId id) {
    if (CKavStatic* label = SlotOf(id).label) label->SetSkinFont();
}

void CVarnelUpdaterDlg::SetLabelText(ControlId id, const std::string& text) {
    if (CKavStatic* label = SlotOf(id).label) label->SetText(Utf8ToWide(text));
}

void CVarnelUpdaterDlg::SetBarImages(const SkinPiece& background, const SkinPiece& fill) {
    SkinFace fillFace(skins_.CutSkinPiece(fill), fill);
    SkinFace backgroundFace(skins_.CutSkinPiece(background), background);
    progress_.SetBarImages(std::move(backgroundFace), std::move(fillFace));
}

void CVarnelUpdaterDlg::SetBarRange(int minimum, int maximum) { progress_.SetRange(minimum, maximum); }

void CVarnelUpdaterDlg::SetBarValue(int value) { progress_.SetValue(ShownProgress(value)); }

void CVarnelUpdaterDlg::PresentScreen(const ScreenModel& model) {
    const std::wstring message = Utf8ToWide(model.message);
    if (message != screenMessage_) {
        screenMessage_ = message;
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
    }
    for (const LabelModel& label : model.labels) {
        if (CKavStatic* shown = SlotOf(label.id).label) shown->SetAccessibleName(Utf8ToWide(label.accessibleName));
    }
    for (const ButtonModel& button : model.buttons) {
        CKavButton* shown = SlotOf(button.id).button;
        if (shown == nullptr) continue;
        SetWindowTextW(shown->Handle(), Utf8ToWide(button.name).c_str());
        shown->SetAccessibleTexts(AccessibleTexts{L"", Utf8ToWide(button.description), L""});
    }
    const std::wstring notice = Utf8ToWide(model.notice.text);
    if (notice != noticeText_ || !(model.notice.area == notice_.area)) {
        // The old strip goes as well as the new one comes.
        InvalidateNotice();
        notice_ = model.notice;
        noticeText_ = notice;
        MakeNoticeFont();
        InvalidateNotice();
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
    }
    if (!IsWindowVisible(Handle()) && !skinFailed_) {
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
    }
    if (screenBegun_) {
        screenBegun_ = false;
        FocusButton(model.firstFocus);
    }
}

void CVarnelUpdaterDlg::ShowMessage(const std::string& caption, const std::string& text,
                                    std::function<void()> closed) {
    messageBoxes_.Show(Handle(), Utf8ToWide(caption), Utf8ToWide(text), std::move(closed));
}

void CVarnelUpdaterDlg::EndDialog() { EndModal(IDCANCEL); }

}  // namespace zeltar::gui
