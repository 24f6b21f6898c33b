#pragma once
// What the X windows share for drawing: the display's true-colour visual
// with its channel layout, and moving a frame painted in memory to the server.
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "skin/bmp_decoder.h"

namespace zeltar::x11 {

// Where one 8-bit colour channel lands in a pixel value of the visual.
struct ChannelShape {
    int shift = 0;  // of the mask's lowest bit
    int bits = 0;   // in the mask
};

struct Screen24 {
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;
    int depth = 0;
    ChannelShape red;
    ChannelShape green;
    ChannelShape blue;
};

// The default visual when it is true colour of depth 24 or 32 with 32 bits
// per pixel, and its channel layout; false with a message otherwise.
bool FindTrueColour(Display* display, Screen24& out, std::string& error);

// The channel layout of a mask.
ChannelShape ShapeOf(unsigned long mask);

// The pixel value of 0x00RRGGBB in the visual.
uint32_t PixelOf(const Screen24& screen, uint32_t rgb);

// Copies frame to (0, 0) of drawable.
void PutFrame(const Screen24& screen, Drawable drawable, GC gc, const RgbPixels& frame);

}  // namespace zeltar::x11
