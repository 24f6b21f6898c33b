#pragma once
// The controls of the window and the skin's coordinates, shared by the view
// seam and the screen model.
#include <cstddef>
#include <string>

namespace zeltar {

enum class ControlId : int {
    Close = 1000,
    Ok = 1001,
    Cancel = 1002,
    Progress = 1003,
    ConfiguredLabel = 1004,
    DeviceLabel = 1005,
    FileLabel = 1006,
};

// Every control, in the order of their ids; a window keeps its controls in
// an array indexed by ControlIndex.
inline constexpr ControlId kControlIds[] = {ControlId::Close,           ControlId::Ok,          ControlId::Cancel,
                                            ControlId::Progress,        ControlId::ConfiguredLabel,
                                            ControlId::DeviceLabel,     ControlId::FileLabel};
inline constexpr size_t kControlCount = sizeof(kControlIds) / sizeof(kControlIds[0]);
constexpr size_t ControlIndex(ControlId id) {
    return static_cast<size_t>(static_cast<int>(id) - static_cast<int>(ControlId::Close));
}

// A rectangle in skin-image pixels: right and bottom exclusive.
struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const SkinRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// A line of the program's own wording on a plain strip, for a state that no
// skin image shows; an empty text means no strip. The window keeps it over
// every screen until it is told otherwise.
struct Notice {
    SkinRect area;
    std::string text;
};

// A piece cut from skin image slot (1..32, see skin/skin_files.h).
struct SkinPiece {
    int slot = 0;
    SkinRect rect;
    bool operator==(const SkinPiece& o) const { return slot == o.slot && rect == o.rect; }
};

}  // namespace zeltar
