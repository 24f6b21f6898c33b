#pragma once
// The image button's state machine: which face it shows and when it takes
// or gives back the mouse capture to see the pointer leave. The window code
// feeds it the mouse events and carries out the actions it returns.
namespace zeltar {

enum class ButtonState : int { Normal = 0, Hover = 1, Pressed = 2 };

enum class ButtonFace { None, Normal, Hover, Pressed, Disabled };

// Which of the button's images exist.
struct ButtonFaces {
    bool normal = false;
    bool hover = false;
    bool pressed = false;
    bool disabled = false;
};

// The image to draw, first match wins: disabled, pressed, normal, hover.
// A state without its image draws nothing.
ButtonFace ChooseButtonFace(bool windowDisabled, ButtonState state, const ButtonFaces& faces);

// What a mouse movement asks of the window.
struct HoverActions {
    bool takeCapture = false;
    bool releaseCapture = false;
    bool repaint = false;
    // Tell the parent that the pointer came over the button.
    bool notifyParent = false;
};

class ButtonTracker {
public:
    // pointerInside: the point lies in the client rectangle (right and bottom
    // edges excluded). holdsCapture: this button has the mouse capture now;
    // the system's own push-button handling drops it when the left button
    // goes up, so the next movement after a click comes in afresh.
    HoverActions OnMouseMove(bool pointerInside, bool holdsCapture);
    void OnButtonDown() { state_ = ButtonState::Pressed; }
    void OnButtonUp() { state_ = ButtonState::Normal; }
    // The pointer left without a move outside being seen: the system's leave
    // notice came (a move outside the top-level window can go unreported
    // when the pointer leaves it fast), or another window took the capture.
    // A lit button goes dark, and the next move over it re-arms the
    // tracking. True when the button must be repainted.
    bool OnLeftUnseen();

    ButtonState State() const { return state_; }
    bool Tracking() const { return tracking_; }

private:
    ButtonState state_ = ButtonState::Normal;
    bool tracking_ = false;
};

}  // namespace zeltar
