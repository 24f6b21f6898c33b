#pragma once
// What the window says when the user asks to close it while the mouse is
// being updated. The update cannot be stopped half-way, so the close waits
// for it: the wait is announced at once, and the screen the update ends on
// stays for a moment, announced as well, before the window goes.
#include <cstdint>

#include "base/view.h"

namespace zeltar {

// Over the footer, left of the large OK button: no button that the screens
// of an update show (10, 07, 09, 06) lies under it.
constexpr SkinRect kEndNoticeArea{0, 144, 312, 175};

constexpr const char* kEndWaitsNotice = "Closing when the update has finished.";
constexpr const char* kEndingNotice = "Update ended. Closing in a moment.";

// How long the update's last screen stays before the window closes.
constexpr uint32_t kResultShownBeforeEndMs = 4000;

// The strip's colours, 0xRRGGBB.
constexpr uint32_t kEndNoticeFill = 0x3A2F14;
constexpr uint32_t kEndNoticeTextColour = 0xF5C86A;
// The text's left edge inside the strip, as the skin's wording keeps from the window's edge.
constexpr int kEndNoticeTextLeft = 20;

}  // namespace zeltar
