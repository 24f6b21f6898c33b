#pragma once
// What the window says about the end of an update. When the user asks to
// close it while the mouse is being updated: the update cannot be stopped
// half-way, so the close waits for it; the wait is announced at once, and
// the screen the update ends on stays for a moment, announced as well,
// before the window goes. When screen 09's check does not read the
// package's version from the mouse, the window says what it read instead.
// Each screen shows the strip where it has no lettering (NoticeAreaOf).
#include <cstdint>
#include <string>

#include "base/view.h"
#include "package/firmware_image.h"

namespace zeltar {

constexpr const char* kEndWaitsNotice = "Closing when the update has finished.";
constexpr const char* kEndingNotice = "Update ended. Closing in a moment.";

// How long the update's last screen stays before the window closes.
constexpr uint32_t kResultShownBeforeEndMs = 4000;

// The words for a mouse that, back after the update, reports another version
// than the package's (reported: the version, or -1 when it reported none);
// empty when it reports the package's. Front ends that print it put their
// name before it; the window shows it with its first letter capitalised.
std::string UnconfirmedUpdateText(int32_t reported, const FirmwareImage& package);
std::string UnconfirmedUpdateNotice(int32_t reported, const FirmwareImage& package);

// The strip's colours, 0xRRGGBB.
constexpr uint32_t kEndNoticeFill = 0x3A2F14;
constexpr uint32_t kEndNoticeTextColour = 0xF5C86A;
// The text keeps this far from the strip's left and right edges, as the skin's wording keeps from
// the window's edge.
constexpr int kEndNoticeTextLeft = 20;

}  // namespace zeltar
