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

// Turns 0x00RRGGBB into pixel values of the visual, with each channel's
// shifts and mask worked out once rather than for every pixel.
class PixelPacker {
public:
    explicit PixelPacker(const Screen24& screen);
    uint32_t Pack(uint32_t rgb) const {
        uint32_t pixel = 0;
        for (const ChannelMove& move : moves_) pixel |= ((rgb >> move.right) & move.mask) << move.left;
        return pixel;
    }
    // True when 0x00RRGGBB already is the pixel value (the common x8r8g8b8 visual).
    bool Identity() const { return identity_; }

private:
    // One channel: its bits moved down to the mask's width, then up to its place.
    struct ChannelMove {
        int right = 0;
        uint32_t mask = 0;
        int left = 0;
    };
    ChannelMove moves_[3];
    bool identity_ = false;
};

// The pixel value of 0x00RRGGBB in the visual.
uint32_t PixelOf(const Screen24& screen, uint32_t rgb);

// Copies pixels, an area of 0x00RRGGBB values, to (x, y) of drawable. The
// values are turned into the visual's in place and go to the server from
// the same buffer.
void PutArea(const Screen24& screen, Drawable drawable, GC gc, RgbPixels& pixels, int x, int y);

}  // namespace zeltar::x11
