#pragma once
// The skin at the window's DPI: the scale that every size of the window goes
// through, and the set each piece is drawn from. The skin's pieces are cut
// from the normal set, which decides as at 96 DPI whether the skin loaded;
// at a DPI that draws the 2x set, the same piece of that set is read when it
// is first drawn and drawn instead, where the skin folder has it.
#include <windows.h>

#include <memory>
#include <string>

#include "skin/detail_skin.h"
#include "skin/dpi_scale.h"
#include "skin/skin_image.h"

namespace zeltar::gui {

// One piece as a control keeps it: the normal set's cut, and the same piece
// of the 2x set once it is asked for.
struct SkinFace {
    std::unique_ptr<SkinImage> normal;
    DetailPiece detail;

    SkinFace() = default;
    SkinFace(std::unique_ptr<SkinImage> image, const SkinPiece& piece) : normal(std::move(image)) {
        detail.Reset(piece);
    }
};

class DpiSkin {
public:
    // codec must outlive this.
    DpiSkin(ImageCodec& codec, const std::string& programFolder, char separator);

    const DpiScale& Scale() const { return scale_; }
    void SetScale(DpiScale scale) { scale_ = scale; }
    ImageCodec& Codec() { return codec_; }

    // The image to draw face from at the current scale: the 2x piece where
    // the scale draws that set and the folder has it, else the normal cut;
    // null (nothing drawn) when the normal cut is missing.
    const SkinImage* ImageOf(SkinFace& face);

private:
    ImageCodec& codec_;
    DetailSkin detail_;
    DpiScale scale_;
};

// The DPI of the monitor the window is on, which a program aware of each
// monitor's DPI is given; the system's DPI where the system has no DPI per
// window.
int WindowDpi(HWND window);

}  // namespace zeltar::gui
