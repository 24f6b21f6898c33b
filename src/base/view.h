#pragma once
// The surface that screens are drawn on. The core lays every screen out as
// a sequence of these calls; the Windows dialog, the terminal front end and
// the tests' recording view carry them out. The core makes every call on the
// UI thread (see UiDispatcher).
#include <string>

#include "base/screen_id.h"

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

class View {
public:
    virtual ~View() = default;
    // A screen switch begins; the calls that lay it out follow.
    virtual void BeginScreen(ScreenId screen) = 0;
    // The window takes the size of the slot's image and keeps its top-left corner.
    virtual void SetBackground(int slot) = 0;
    virtual void MoveControl(ControlId id, int x, int y, int width, int height) = 0;
    virtual void ShowControl(ControlId id, bool visible) = 0;
    // Normal, hover and pressed images; the disabled image is none.
    virtual void SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                 const SkinPiece& pressed) = 0;
    virtual void SetLabelSlice(ControlId id, const SkinPiece& slice) = 0;
    virtual void SetLabelSkinFont(ControlId id) = 0;
    virtual void SetLabelText(ControlId id, const std::string& text) = 0;
    virtual void SetBarImages(const SkinPiece& background, const SkinPiece& fill) = 0;
    virtual void SetBarRange(int minimum, int maximum) = 0;
    virtual void SetBarValue(int value) = 0;
    virtual void SetNotice(const Notice& notice) = 0;
    // A message with one OK button; returns when the user has closed it.
    virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
    // Ends the dialog's modal run (WM_CLOSE, handled before this returns).
    virtual void EndDialog() = 0;
};

}  // namespace zeltar
