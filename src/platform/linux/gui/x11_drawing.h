#pragma once
// What the X windows share for drawing: the display's true-colour visual,
// moving a frame painted in memory to the server, and the core fonts of the
// labels.
#include <X11/Xlib.h>

#include <string>

#include "skin/bmp_decoder.h"

namespace zeltar::x11 {

struct Screen24 {
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;
    int depth = 0;
};

// The default visual when it is true colour of depth 24 or 32; false with
// a message otherwise.
bool FindTrueColour(Display* display, Screen24& out, std::string& error);

// Copies frame to (0, 0) of drawable.
void PutFrame(const Screen24& screen, Drawable drawable, GC gc, const RgbPixels& frame);

// A core font by the first of its names that the server has; "fixed" last,
// which every server has. Null only when even that is missing.
XFontStruct* LoadFirstFont(Display* display, const char* const* names, int count);
XFontStruct* LoadInitialLabelFont(Display* display);
XFontStruct* LoadSkinLabelFont(Display* display);

// The pixel value of 0x00RRGGBB in the visual.
unsigned long PixelOf(const Screen24& screen, uint32_t rgb);

}  // namespace zeltar::x11
