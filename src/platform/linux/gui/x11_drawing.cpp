#include "platform/linux/gui/x11_drawing.h"

#include <X11/Xutil.h>

#include <cstdlib>

namespace zeltar::x11 {

namespace {

// Where a mask's lowest bit lies and how many bits it has.
void MaskShape(unsigned long mask, int& shift, int& bits) {
    shift = 0;
    bits = 0;
    if (mask == 0) return;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1UL) != 0) {
        mask >>= 1;
        ++bits;
    }
}

unsigned long Channel(uint32_t value8, unsigned long mask) {
    int shift = 0;
    int bits = 0;
    MaskShape(mask, shift, bits);
    if (bits == 0) return 0;
    const unsigned long scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (scaled << shift) & mask;
}

// The labels' faces: the skin's small sans face at 11 pixels where the
// server has a similar core font, the initial 15-pixel face otherwise.
const char* const kSkinFontNames[] = {
    "-*-helvetica-medium-r-normal--11-*-*-*-*-*-iso8859-1",
    "-*-dejavu sans-medium-r-normal--11-*-*-*-*-*-iso8859-1",
    "-misc-fixed-medium-r-normal--10-*-*-*-*-*-iso8859-1",
    "6x10",
    "fixed",
};
const char* const kInitialFontNames[] = {
    "-*-helvetica-medium-r-normal--15-*-*-*-*-*-iso8859-1",
    "-misc-fixed-medium-r-normal--15-*-*-*-*-*-iso8859-1",
    "9x15",
    "fixed",
};

}  // namespace

bool FindTrueColour(Display* display, Screen24& out, std::string& error) {
    out.display = display;
    out.screen = DefaultScreen(display);
    out.visual = DefaultVisual(display, out.screen);
    out.depth = DefaultDepth(display, out.screen);
    if (out.visual->c_class != TrueColor || (out.depth != 24 && out.depth != 32)) {
        error = "the X display needs a true-colour visual of depth 24 or 32";
        return false;
    }
    return true;
}

unsigned long PixelOf(const Screen24& screen, uint32_t rgb) {
    return Channel((rgb >> 16) & 0xFF, screen.visual->red_mask) | Channel((rgb >> 8) & 0xFF, screen.visual->green_mask) |
           Channel(rgb & 0xFF, screen.visual->blue_mask);
}

void PutFrame(const Screen24& screen, Drawable drawable, GC gc, const RgbPixels& frame) {
    if (frame.width <= 0 || frame.height <= 0) return;
    // XDestroyImage frees the buffer with free(), so it comes from malloc.
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(frame.width) * frame.height * 4));
    if (buffer == nullptr) return;
    XImage* image = XCreateImage(screen.display, screen.visual, static_cast<unsigned>(screen.depth), ZPixmap, 0,
                                 buffer, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), 32, 0);
    if (image == nullptr) {
        std::free(buffer);
        return;
    }
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            XPutPixel(image, x, y, PixelOf(screen, frame.pixels[static_cast<size_t>(y) * frame.width + x]));
        }
    }
    XPutImage(screen.display, drawable, gc, image, 0, 0, 0, 0, static_cast<unsigned>(frame.width),
              static_cast<unsigned>(frame.height));
    XDestroyImage(image);
}

XFontStruct* LoadFirstFont(Display* display, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (XFontStruct* font = XLoadQueryFont(display, names[i])) return font;
    }
    return nullptr;
}

XFontStruct* LoadInitialLabelFont(Display* display) {
    return LoadFirstFont(display, kInitialFontNames, sizeof kInitialFontNames / sizeof kInitialFontNames[0]);
}

XFontStruct* LoadSkinLabelFont(Display* display) {
    return LoadFirstFont(display, kSkinFontNames, sizeof kSkinFontNames / sizeof kSkinFontNames[0]);
}

}  // namespace zeltar::x11
