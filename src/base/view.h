#pragma once
// The surface that screens are drawn on. The core lays every screen out as
// a sequence of these calls; the Windows dialog, the terminal front end and
// the tests' recording view carry them out. The core makes every call on the
// UI thread (see UiDispatcher).
#include <functional>
#include <string>

#include "base/screen_id.h"
#include "base/screen_model.h"
#include "base/view_types.h"

namespace zeltar {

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
    // What the screen means and how it behaves: after every layout, and
    // again whenever the screen's state changes (a notice, a version read,
    // the end of the search for a mouse).
    virtual void PresentScreen(const ScreenModel& model) = 0;
    // A message with one OK button. Returns at once; closed (when given)
    // runs on the UI thread once the user has closed the message. A view
    // without a user calls it before returning.
    virtual void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) = 0;
    // Ends the dialog's modal run (WM_CLOSE, handled before this returns).
    virtual void EndDialog() = 0;
};

}  // namespace zeltar
