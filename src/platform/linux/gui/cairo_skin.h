#pragma once
// Draws the skin's decoded images and the labels' text with cairo, at
// whatever scale GTK gives the drawing: an image drawn one to one on a
// screen of scale 1 keeps its pixels exactly, and on a larger scale it is
// filtered rather than repeated into blocks.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "skin/skin_image.h"

namespace zeltar::gui {

// A rectangle of an image or of the drawing, in logical pixels.
struct Area {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Draws the part from of image stretched into to. detail, when given, is
// the same image at twice the size (the skin's 2x set) and is drawn
// instead: its pixels then land one to one on a screen of scale 2. Images
// that are not the pixel codec's, or empty parts, draw nothing.
void PaintImage(cairo_t* cr, const SkinImage* image, const Area& from, const Area& to,
                const SkinImage* detail = nullptr);

// The whole image stretched into to.
void PaintWhole(cairo_t* cr, const SkinImage* image, const Area& to, const SkinImage* detail = nullptr);

// 0xRRGGBB as cairo's source colour.
void SetColour(cairo_t* cr, uint32_t rgb);

// A text face: a family list (Pango's comma-separated form) and a height in pixels.
struct TextFace {
    std::string families;
    int pixels = 0;
};

// One line of text at (x, top of the area + (height - text height) / 2),
// in colour; a text wider than width is drawn smaller until it fits, so a
// version of any length stays whole inside its box.
void PaintTextLine(cairo_t* cr, const std::string& text, const TextFace& face, uint32_t colour, const Area& area,
                   double left);

// A text wrapped at its words to the area less insetX on the left and on
// the right, its lines centred vertically between insetY above and below,
// in colour; a text with more lines than that room holds is drawn smaller,
// to half the face's height at most, so that it stays whole at any scale.
void PaintTextBlock(cairo_t* cr, const std::string& text, const TextFace& face, uint32_t colour, const Area& area,
                    double insetX, double insetY);

}  // namespace zeltar::gui
