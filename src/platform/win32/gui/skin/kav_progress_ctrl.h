#pragma once
// The skinned progress bar: the empty bar with, over it, as much of the full
// bar as the value asks for, revealed from the left edge. It keeps range and
// value itself, and the system control's in step for screen readers, and
// replaces the system control's painting entirely.
#include <cstdint>
#include <memory>

#include "platform/win32/gui/framework/subclassed_control.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

class CKavProgressCtrl : public SubclassedControl {
public:
    // The fill piece is cut afresh through codec at every paint.
    explicit CKavProgressCtrl(ImageCodec& codec) : codec_(codec) {}
    ~CKavProgressCtrl() override;

    // Takes both images (either may be null); no repaint.
    void SetBarImages(std::unique_ptr<SkinImage> background, std::unique_ptr<SkinImage> fill);
    void SetRange(int32_t minimum, int32_t maximum);
    void SetValue(int32_t value);

protected:
    bool OnMessage(Message& message) override;

private:
    void Paint();

    ImageCodec& codec_;
    std::unique_ptr<SkinImage> background_;
    std::unique_ptr<SkinImage> fill_;
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t value_ = 0;
};

}  // namespace zeltar::gui
