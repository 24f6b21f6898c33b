/*
 * Finds out how the display lays out a pixel and converts 0x00RRGGBB colours to that layout.
 * FindTrueColour fills a Screen24 with the visual and the shape of its channels; PixelPacker turns
 * those shapes into shifts and masks, which PixelOf uses for one colour and PutArea for a whole
 * area. FindTrueColour must have succeeded first, since PutArea describes its image as 32 bits per
 * pixel without asking again.
 */
#include "platform/linux/gui/x11_drawing.h"

#include <X11/Xutil.h>

#include <cstring>

namespace zeltar::x11 {

namespace {

// Depth counts the bits that carry colour, not the storage: a server may keep depth 24 in 24 or 32
// bits, so the format list has to be asked.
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

// Counts the zeros below the mask, then the ones in it: 0xF800 gives shift 11 and bits 5. A zero
// mask returns early because the first loop would never end on it.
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

PixelPacker::PixelPacker(const Screen24& screen) {
    // Where each channel sits in 0x00RRGGBB, and where the visual wants it.
    const struct {
        int from;
        ChannelShape to;
    } channels[] = {{16, screen.red}, {8, screen.green}, {0, screen.blue}};
    for (size_t i = 0; i < 3; ++i) {
        const ChannelShape to = channels[i].to;
        ChannelMove& move = moves_[i];
        // A channel without bits keeps its zero mask and so adds nothing to a pixel.
        if (to.bits == 0) continue;
        // Eight bits go to the top of a wider channel; a narrower one keeps their top bits.
        const int kept = to.bits >= 8 ? 8 : to.bits;
        // For red in a 5-bit channel at shift 11, kept is 5, right 19, mask 31 and left 11: red's
        // top five bits land in bits 11 to 15. For green in a 10-bit channel at shift 10, kept is
        // 8, right 8 and left 12, which leaves the channel's two lowest bits zero.
        move.right = channels[i].from + 8 - kept;
        move.mask = (1U << kept) - 1;
        move.left = to.shift + to.bits - kept;
    }
    identity_ = true;
    for (size_t i = 0; i < 3; ++i) {
        identity_ = identity_ && moves_[i].mask == 0xFF && moves_[i].right == channels[i].from &&
                    moves_[i].left == channels[i].from;
    }
}

uint32_t PixelOf(const Screen24& screen, uint32_t rgb) { return PixelPacker(screen).Pack(rgb); }

// After a conversion the buffer holds the visual's values, so the caller must paint it afresh
// before passing it again, or the channels would be moved twice.
void PutArea(const Screen24& screen, Drawable drawable, GC gc, RgbPixels& pixels, int x, int y) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    const PixelPacker packer(screen);
    if (!packer.Identity()) {
        for (uint32_t& value : pixels.pixels) value = packer.Pack(value);
    }
    // Rows of 32-bit pixels without padding, in the host's byte order: Xlib
    // swaps them on the way when the server's differs.
    XImage image{};
    image.width = pixels.width;
    image.height = pixels.height;
    image.format = ZPixmap;
    // The image only borrows the caller's buffer and lives on the stack, so it is never given to
    // XDestroyImage, which would free both.
    image.data = reinterpret_cast<char*>(pixels.pixels.data());
    image.byte_order = HostIsLittleEndian() ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = screen.depth;
    image.bytes_per_line = pixels.width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = screen.visual->red_mask;
    image.green_mask = screen.visual->green_mask;
    image.blue_mask = screen.visual->blue_mask;
    if (XInitImage(&image) == 0) return;
    XPutImage(screen.display, drawable, gc, &image, 0, 0, x, y, static_cast<unsigned>(pixels.width),
              static_cast<unsigned>(pixels.height));
}

}  // namespace zeltar::x11
