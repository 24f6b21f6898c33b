/*
 * Paints a text label through an off-screen bitmap and keeps one GDI font for it. Binding the
 * control sets the owner-draw style and makes the first font; SetSkinFont and Rescale later swap
 * it through ReplaceFont. SetText and SetBackgroundSlice store what DrawItem reads at the next
 * paint, and SetText also asks for that paint. fontChoice_ remembers the face picked last, so that
 * a change of scale makes the same one again.
 */
#include "platform/win32/gui/skin/kav_static.h"

#include "platform/win32/gui/skin/gdiplus_codec.h"
#include "skin/label_text.h"

namespace zeltar::gui {

// A face and its height in pixels at 96 DPI.
struct FontChoice {
    const wchar_t* face;
    int height;
    DWORD quality;
};

namespace {

constexpr FontChoice kInitialFont{L"Arial", 15, DEFAULT_QUALITY};
constexpr FontChoice kSkinFont{kSkinFontFace, 11, PROOF_QUALITY};
// When the skin font cannot be made at all.
constexpr FontChoice kFallbackFont{L"NeoSans", 15, DEFAULT_QUALITY};

// A positive height asks CreateFontW for a cell height, internal leading included, not a character
// height. The caller owns the font.
HFONT MakeFont(const FontChoice& choice, const DpiScale& scale) {
    return CreateFontW(scale.Pixels(choice.height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, choice.quality, DEFAULT_PITCH | FF_SWISS, choice.face);
}

}  // namespace

CKavStatic::CKavStatic(DpiSkin& skin) : skin_(skin), fontChoice_(&kInitialFont) {}

CKavStatic::~CKavStatic() { ReplaceFont(nullptr); }

// Takes ownership of font and deletes the one held before; null only releases, as the destructor
// does.
void CKavStatic::ReplaceFont(HFONT font) {
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
}

void CKavStatic::SetText(const std::wstring& text) {
    text_ = text;
    Invalidate();
}

void CKavStatic::SetAccessibleName(const std::wstring& name) { SetWindowTextW(Handle(), name.c_str()); }

void CKavStatic::SetSkinFont() {
    fontChoice_ = &kSkinFont;
    // A face that is not installed does not give null here, since the font mapper substitutes
    // another; the fallback serves only when creation itself fails.
    HFONT skin = MakeFont(kSkinFont, skin_.Scale());
    if (skin == nullptr) fontChoice_ = &kFallbackFont;
    ReplaceFont(skin != nullptr ? skin : MakeFont(kFallbackFont, skin_.Scale()));
}

void CKavStatic::Rescale() { ReplaceFont(MakeFont(*fontChoice_, skin_.Scale())); }

void CKavStatic::SetBackgroundSlice(SkinFace slice) { slice_ = std::move(slice); }

void CKavStatic::PreSubclassWindow() {
    SetWindowLongW(Handle(), GWL_STYLE, GetWindowLongW(Handle(), GWL_STYLE) | SS_OWNERDRAW);
    // The dialog knows its DPI by the time it binds its controls.
    Rescale();
}

bool CKavStatic::OnMessage(Message& message) {
    if (message.id != WM_ERASEBKGND) return false;
    message.result = FALSE;  // DrawItem covers the whole label
    return true;
}

void CKavStatic::DrawItem(const DRAWITEMSTRUCT& item) {
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    HDC memory = CreateCompatibleDC(item.hDC);
    HBITMAP bitmap = CreateCompatibleBitmap(item.hDC, width, height);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);

    DrawStretched(memory, GdiplusOf(skin_.ImageOf(slice_)), 0, 0, width, height);

    if (!text_.empty()) {
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, textColour_);
        HGDIOBJ previousFont = SelectObject(memory, font_);
        SIZE extent{};
        GetTextExtentPoint32W(memory, text_.c_str(), static_cast<int>(text_.size()), &extent);
        // Drawn into a bitmap of the label's size: a long text is cut at the right edge.
        TextOutW(memory, kLabelTextLeft, LabelTextTop(height, extent.cy), text_.c_str(),
                 static_cast<int>(text_.size()));
        // font_ must not stay selected, or ReplaceFont would later delete a font still in use by a
        // DC.
        SelectObject(memory, previousFont);
    }

    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before it is deleted.
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace zeltar::gui
