#include "platform/win32/gui/app/varnel_updater_dlg.h"

#include <algorithm>

#include "app/device_detection.h"
#include "app/end_notice.h"
#include "app/screen_layouts.h"
#include "app/screens.h"
#include "base/folders.h"
#include "platform/win32/gui/app/resource_ids.h"
#include "app/startup_check.h"
#include "platform/win32/gui/framework/named_client_accessible.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_write_hold.h"
#include "skin/screen_texts.h"

namespace zeltar::gui {

namespace {

// The notice's face: the system's dialog face at the size of the skin's wording.
const wchar_t kNoticeFace[] = L"Tahoma";
constexpr int kNoticeFontHeight = -12;

COLORREF ColourRefOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

RECT RectOf(const SkinRect& area) { return RECT{area.left, area.top, area.right, area.bottom}; }

size_t LayoutIndex(ControlId id) {
    return static_cast<size_t>(static_cast<int>(id) - static_cast<int>(ControlId::Close));
}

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
    };
    static constexpr CommandEntry<Dlg> commands[] = {
        {BN_CLICKED, IDC_CLOSE_BUTTON, &Dlg::OnCloseClicked},
        {BN_CLICKED, IDC_OK_BUTTON, &Dlg::OnOkClicked},
        {BN_CLICKED, IDC_CANCEL_BUTTON, &Dlg::OnCancelClicked},
    };
};

CVarnelUpdaterDlg::CVarnelUpdaterDlg(SkinSet& skins, UiDispatcher& ui, UpdaterSession& session)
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
      context_(std::make_unique<UpdaterContext>(session.Traced(*this), session.GetClock(), ui, session.System(),
                                                session.Hid())) {
    session.Watch(*context_, {});
    skins_.SetFailureHandler([this] { ReportSkinFailure(); });
}

CVarnelUpdaterDlg::~CVarnelUpdaterDlg() {
    context_.reset();
    skins_.SetFailureHandler(nullptr);
    if (noticeFont_ != nullptr) DeleteObject(noticeFont_);
}

void CVarnelUpdaterDlg::DoDataExchange(DataExchange& exchange) {
    exchange.Bind(IDC_PROGRESS, progress_);
    exchange.Bind(IDC_OK_BUTTON, ok_);
    exchange.Bind(IDC_CLOSE_BUTTON, close_);
    exchange.Bind(IDC_CANCEL_BUTTON, cancel_);
    exchange.Bind(IDC_CONFIGURED_VERSION, configuredVersion_);
    exchange.Bind(IDC_DEVICE_VERSION, deviceVersion_);
    exchange.Bind(IDC_FILE_VERSION, fileVersion_);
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

    // The skin font, by face name for the labels; failure leaves them a fallback.
    AddFontResourceW(Utf8ToWide(SkinFontPath(GetProgramFolder(context_->system), '\\')).c_str());

    for (SubclassedControl* control : std::initializer_list<SubclassedControl*>{
             &deviceVersion_, &fileVersion_, &progress_, &close_, &cancel_, &ok_}) {
        ShowWindow(control->Handle(), SW_HIDE);
    }

    // The check's waits keep handling the window's messages
    // (MessagePumpingSleeper), so the waiting state answers the user.
    checking_ = true;
    RunStartupCheck(*context_);
    checking_ = false;
    return TRUE;
}

bool CVarnelUpdaterDlg::OnMessage(Message& message) {
    if (RouteMessage(*this, DialogMaps::messages, message)) return true;
    return RouteCommand(*this, DialogMaps::commands, message);
}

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
    const std::wstring text = Utf8ToWide(notice_.text);
    constexpr UINT kFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
    RECT measured = strip;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, kFormat | DT_CALCRECT);
    strip.top += std::max(0L, (strip.bottom - strip.top - (measured.bottom - measured.top)) / 2);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &strip, kFormat);
    SelectObject(dc, previousFont);
}

void CVarnelUpdaterDlg::OnSysCommand(Message& message) {
    // The skinned buttons announce the pointer's arrival as WM_SYSCOMMAND
    // with their control id; those are no system commands.
    const WPARAM command = message.wParam;
    message.handled = command == IDC_CLOSE_BUTTON || command == IDC_OK_BUTTON || command == IDC_CANCEL_BUTTON;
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
    // name of the dialog's client area, the window text staying its title.
    const bool client = static_cast<LONG>(static_cast<DWORD>(message.lParam)) == OBJID_CLIENT;
    message.result = client && !screenMessage_.empty()
                         ? NamedClientObjectResult(Handle(), message.wParam, screenMessage_)
                         : 0;
    message.handled = message.result != 0;
}

void CVarnelUpdaterDlg::OnDpiChanged(Message& message) {
    ChangeDpi(LOWORD(message.wParam), *reinterpret_cast<const RECT*>(message.lParam));
    for (ControlId id : {ControlId::Close, ControlId::Ok, ControlId::Cancel, ControlId::Progress,
                         ControlId::ConfiguredLabel, ControlId::DeviceLabel, ControlId::FileLabel}) {
        PlaceControl(id);
    }
    for (CKavStatic* label : {&configuredVersion_, &deviceVersion_, &fileVersion_}) label->Rescale();
    if (noticeFont_ != nullptr) MakeNoticeFont();
    // The pieces are chosen again for the new scale as they are drawn.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    message.result = 0;
}

void CVarnelUpdaterDlg::OnCloseClicked() { CloseUpdater(*context_); }
void CVarnelUpdaterDlg::OnOkClicked() { ConfirmUpdate(*context_); }
void CVarnelUpdaterDlg::OnCancelClicked() { CloseUpdater(*context_); }
void CVarnelUpdaterDlg::OnOK() { CloseUpdater(*context_); }
void CVarnelUpdaterDlg::OnCancel() { CloseUpdater(*context_); }

void CVarnelUpdaterDlg::ReportSkinFailure() {
    MessageBoxW(Handle(), Utf8ToWide(kSkinLoadFailedMessage).c_str(), kProgramTitle, MB_OK);
    // The end waits for a running worker; without one the run ends at once,
    // and no worker starts after it.
    if (context_ != nullptr) context_->RequestEnd();
}

SubclassedControl* CVarnelUpdaterDlg::ControlOf(ControlId id) {
    if (id == ControlId::Progress) return &progress_;
    if (CKavButton* button = ButtonOf(id)) return button;
    return LabelOf(id);
}

CKavButton* CVarnelUpdaterDlg::ButtonOf(ControlId id) {
    switch (id) {
        case ControlId::Close: return &close_;
        case ControlId::Ok: return &ok_;
        case ControlId::Cancel: return &cancel_;
        default: return nullptr;
    }
}

CKavStatic* CVarnelUpdaterDlg::LabelOf(ControlId id) {
    switch (id) {
        case ControlId::ConfiguredLabel: return &configuredVersion_;
        case ControlId::DeviceLabel: return &deviceVersion_;
        case ControlId::FileLabel: return &fileVersion_;
        default: return nullptr;
    }
}

void CVarnelUpdaterDlg::ShowWaitingState() {
    ShowScreen02(*context_);
    SetNotice(Notice{NoticeAreaOf(ScreenId::Screen02), kSearchGoesOnNotice});
    waiting_ = true;
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

bool CVarnelUpdaterDlg::Ended() const { return context_->Ended(); }

void CVarnelUpdaterDlg::BeginScreen(ScreenId screen) {
    if (waiting_) {
        waiting_ = false;
        SetNotice(Notice{});
    }
    screen_ = screen;
    screenMessage_ = Utf8ToWide(ScreenMessageText(screen));
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void CVarnelUpdaterDlg::SetBackground(int slot) { SetBackgroundImage(skins_.GetSkinImage(slot), slot); }

void CVarnelUpdaterDlg::MoveControl(ControlId id, int x, int y, int width, int height) {
    if (ControlOf(id) == nullptr) return;
    controlLayouts_[LayoutIndex(id)] = SkinRect{x, y, x + width, y + height};
    PlaceControl(id);
}

void CVarnelUpdaterDlg::PlaceControl(ControlId id) {
    SubclassedControl* control = ControlOf(id);
    const SkinRect& layout = controlLayouts_[LayoutIndex(id)];
    if (control == nullptr || layout == SkinRect{}) return;
    const SkinRect placed = Skin().Scale().Rect(layout);
    MoveWindow(control->Handle(), placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
               TRUE);
}

void CVarnelUpdaterDlg::ShowControl(ControlId id, bool visible) {
    if (SubclassedControl* control = ControlOf(id)) ShowWindow(control->Handle(), visible ? SW_SHOW : SW_HIDE);
}

void CVarnelUpdaterDlg::SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                        const SkinPiece& pressed) {
    CKavButton* button = ButtonOf(id);
    if (button == nullptr) return;
    SkinFace normalFace(skins_.CutSkinPiece(normal), normal);
    SkinFace hoverFace(skins_.CutSkinPiece(hover), hover);
    SkinFace pressedFace(skins_.CutSkinPiece(pressed), pressed);
    button->SetImages(std::move(normalFace), std::move(hoverFace), std::move(pressedFace), SkinFace());
}

void CVarnelUpdaterDlg::SetLabelSlice(ControlId id, const SkinPiece& slice) {
    if (CKavStatic* label = LabelOf(id)) label->SetBackgroundSlice(SkinFace(skins_.CutSkinPiece(slice), slice));
}

void CVarnelUpdaterDlg::SetLabelSkinFont(ControlId id) {
    if (CKavStatic* label = LabelOf(id)) label->SetSkinFont();
}

void CVarnelUpdaterDlg::SetLabelText(ControlId id, const std::string& text) {
    CKavStatic* label = LabelOf(id);
    if (label == nullptr) return;
    label->SetText(Utf8ToWide(text));
    label->SetAccessibleName(Utf8ToWide(LabelAccessibleName(screen_, id, text)));
}

void CVarnelUpdaterDlg::SetBarImages(const SkinPiece& background, const SkinPiece& fill) {
    SkinFace fillFace(skins_.CutSkinPiece(fill), fill);
    SkinFace backgroundFace(skins_.CutSkinPiece(background), background);
    progress_.SetBarImages(std::move(backgroundFace), std::move(fillFace));
}

void CVarnelUpdaterDlg::SetBarRange(int minimum, int maximum) { progress_.SetRange(minimum, maximum); }

void CVarnelUpdaterDlg::SetBarValue(int value) { progress_.SetValue(value); }

void CVarnelUpdaterDlg::SetNotice(const Notice& notice) {
    if (noticeFont_ == nullptr) MakeNoticeFont();
    // The old strip goes as well as the new one comes.
    const DpiScale& scale = Skin().Scale();
    RECT before = RectOf(scale.Rect(notice_.area));
    InvalidateRect(Handle(), &before, TRUE);
    notice_ = notice;
    RECT after = RectOf(scale.Rect(notice_.area));
    InvalidateRect(Handle(), &after, TRUE);
}

void CVarnelUpdaterDlg::MakeNoticeFont() {
    if (noticeFont_ != nullptr) DeleteObject(noticeFont_);
    noticeFont_ = CreateFontW(Skin().Scale().Pixels(kNoticeFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, kNoticeFace);
}

void CVarnelUpdaterDlg::ShowMessage(const std::string& caption, const std::string& text) {
    MessageBoxW(Handle(), Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), MB_OK);
    // The message comes before a search of minutes, which the window shows.
    if (checking_ && !waiting_ && !IsWindowVisible(Handle()) && !context_->Ended() &&
        caption == kBootloaderMessageCaption) {
        ShowWaitingState();
    }
}

void CVarnelUpdaterDlg::EndDialog() { EndModal(IDCANCEL); }

}  // namespace zeltar::gui
