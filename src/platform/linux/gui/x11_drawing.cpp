#include "platform/linux/gui/x11_drawing.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace zeltar::x11 {

namespace {

uint32_t Channel(uint32_t value8, ChannelShape shape) {
    if (shape.bits == 0) return 0;
    const uint32_t scaled = shape.bits >= 8 ? value8 << (shape.bits - 8) : value8 >> (8 - shape.bits);
    return scaled << shape.shift;
}

bool HasThirtyTwoBitPixels(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
    }
    if (formats != nullptr) XFree(formats);
    return found;
}

bool HostIsLittleEndian() {
    const uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

}  // namespace

ChannelShape ShapeOf(unsigned long mask) {
    ChannelShape shape;
    if (mask == 0) return shape;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        ++shape.shift;
    }
    while ((mask & 1UL) != 0) {
        mask >>= 1;
        ++shape.bits;
    }
    return shape;
}

bool FindTrueColour(Display* display, Screen24& out, std::string& error) {
    out.display = display;
    out.screen = DefaultScreen(display);
    out.visual = DefaultVisual(display, out.screen);
    out.depth = DefaultDepth(display, out.screen);
    if (out.visual->c_class != TrueColor || (out.depth != 24 && out.depth != 32) ||
        !HasThirtyTwoBitPixels(display, out.depth)) {
        error = "the X display needs a true-colour visual of depth 24 or 32 with 32-bit pixels";
        return false;
    }
    out.red = ShapeOf(out.visual->red_mask);
    out.green = ShapeOf(out.visual->green_mask);
    out.blue = ShapeOf(out.visual->blue_mask);
    return true;
}

uint32_t PixelOf(const Screen24& screen, uint32_t rgb) {
    return Channel((rgb >> 16) & 0xFF, screen.red) | Channel((rgb >> 8) & 0xFF, screen.green) |
           Channel(rgb & 0xFF, screen.blue);
}

void PutFrame(const Screen24& screen, Drawable drawable, GC gc, const RgbPixels& frame) {
    if (frame.width <= 0 || frame.height <= 0) return;
    // XDestroyImage frees the buffer with free(), so it comes from malloc.
    const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    char* buffer = static_cast<char*>(std::malloc(count * 4));
    if (buffer == nullptr) return;
    XImage* image = XCreateImage(screen.display, screen.visual, static_cast<unsigned>(screen.depth), ZPixmap, 0,
                                 buffer, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height), 32, 0);
    if (image == nullptr) {
        std::free(buffer);
        return;
    }
    // Rows of 32-bit pixels without padding; the pixels go in the server's
    // byte order, which the image was made with.
    const bool swap = (image->byte_order == LSBFirst) != HostIsLittleEndian();
    for (size_t i = 0; i < count; ++i) {
        uint32_t value = PixelOf(screen, frame.pixels[i]);
        if (swap) value = __builtin_bswap32(value);
        std::memcpy(buffer + i * 4, &value, 4);
    }
    XPutImage(screen.display, drawable, gc, image, 0, 0, 0, 0, static_cast<unsigned>(frame.width),
              static_cast<unsigned>(frame.height));
    XDestroyImage(image);
}

}  // namespace zeltar::x11
