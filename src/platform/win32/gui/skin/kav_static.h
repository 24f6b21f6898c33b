#pragma once
// The skinned text label: a slice of the screen's background with one line
// of white text over it, in the skin font. The window text is never drawn,
// only what SetText gives: it is the label's accessible name.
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
    // The name screen readers read: the window text, which is never drawn.
    void SetAccessibleName(const std::wstring& name);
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
