#pragma once
// The skinned text label: a slice of the screen's background with one line
// of white text over it, in the skin font. The template's own text is never
// drawn; only what SetText gives.
#include <memory>
#include <string>

#include "platform/win32/gui/framework/subclassed_control.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

// The labels' face, from the font file in the skin folder.
constexpr const wchar_t kSkinFontFace[] = L"NeoSans-Light";

class CKavStatic : public SubclassedControl {
public:
    CKavStatic();
    ~CKavStatic() override;

    void SetText(const std::wstring& text);
    void SetSkinFont();
    // Takes the slice (may be null); no repaint: the text that follows repaints.
    void SetBackgroundSlice(std::unique_ptr<SkinImage> slice);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    void PreSubclassWindow() override;
    bool OnMessage(Message& message) override;

private:
    void ReplaceFont(HFONT font);

    std::wstring text_;
    std::unique_ptr<SkinImage> slice_;
    COLORREF textColour_ = RGB(255, 255, 255);
    HFONT font_ = nullptr;
};

}  // namespace zeltar::gui
