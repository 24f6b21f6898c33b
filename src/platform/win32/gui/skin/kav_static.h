#pragma once
// The skinned text label: a slice of the screen's background with one line
// of white text over it, in the skin font. The window text is never drawn,
// only what SetText gives: it is the label's accessible name. Slice and font
// follow the DPI skin's scale.
#include <string>

#include "platform/win32/gui/framework/subclassed_control.h"
#include "platform/win32/gui/skin/dpi_skin.h"

namespace zeltar::gui {

// The labels' face, from the font file in the skin folder.
constexpr const wchar_t kSkinFontFace[] = L"NeoSans-Light";

struct FontChoice;

class CKavStatic : public SubclassedControl {
public:
    explicit CKavStatic(DpiSkin& skin);
    ~CKavStatic() override;

    void SetText(const std::wstring& text);
    // The name screen readers read: the window text, which is never drawn.
    void SetAccessibleName(const std::wstring& name);
    void SetSkinFont();
    // Makes the font again at the skin's scale, after the scale changed.
    void Rescale();
    // Takes the slice (may have no image); no repaint: the text that follows repaints.
    void SetBackgroundSlice(SkinFace slice);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void PreSubclassWindow() override;
    bool OnMessage(Message& message) override;

private:
    void ReplaceFont(HFONT font);

    DpiSkin& skin_;
    const FontChoice* fontChoice_;
    std::wstring text_;
    SkinFace slice_;
    COLORREF textColour_ = RGB(255, 255, 255);
    HFONT font_ = nullptr;
};

}  // namespace zeltar::gui
