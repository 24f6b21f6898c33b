#pragma once
// The skinned progress bar: the empty bar with, over it, as much of the full
// bar as the value asks for, revealed from the left edge. It keeps range and
// value itself, and the system control's in step for screen readers, and
// replaces the system control's painting entirely.
#include <cstdint>

#include "platform/win32/gui/framework/subclassed_control.h"
#include "platform/win32/gui/skin/dpi_skin.h"

namespace zeltar::gui {

class CKavProgressCtrl : public SubclassedControl {
public:
    // The bar is drawn through skin, at its scale; the fill's share is cut
    // afresh at every paint.
    explicit CKavProgressCtrl(DpiSkin& skin) : skin_(skin) {}
    ~CKavProgressCtrl() override;

    // Takes both faces (either may have no image); no repaint.
    void SetBarImages(SkinFace background, SkinFace fill);
    void SetRange(int32_t minimum, int32_t maximum);
    void SetValue(int32_t value);

protected:
    bool OnMessage(Message& message) override;

private:
    void Paint();
    // The share of the range shown, as screen readers read it: "42%".
    void SetAccessibleValue();

    DpiSkin& skin_;
    SkinFace background_;
    SkinFace fill_;
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t value_ = 0;
};

}  // namespace zeltar::gui
