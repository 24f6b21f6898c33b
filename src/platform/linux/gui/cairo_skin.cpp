/*
 * Draws decoded skin images and text onto a cairo context that the caller supplies. PaintImage
 * does the image work, and PaintWhole hands it the full image as the source part. Both text
 * painters build a Pango layout, measure it, rebuild it smaller if it does not fit, and pass the
 * final one to ShowLayout. The painters save and restore the context around their drawing, so no
 * clip, transform or colour leaks into the next call, while SetColour on its own does change the
 * caller's source.
 */
#include "platform/linux/gui/cairo_skin.h"

#include <pango/pangocairo.h>

#include <memory>

#include "skin/bmp_codec.h"
#include "skin/label_text.h"

namespace zeltar::gui {

namespace {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// The codec's pixels are 0x00RRGGBB words, cairo's RGB24 layout: the
// surface reads them in place, for the one drawing it is made for.
Surface SurfaceOf(const PixelImage& image) {
    const RgbPixels& pixels = image.Pixels();
    // Cairo does not copy the words, so the image must outlive the surface. The const_cast holds
    // because the surface serves as a source and is not drawn on. RGB24 takes four bytes a pixel,
    // which makes the row stride width * 4.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.pixels.data()));
    return Surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, pixels.width, pixels.height,
                                                       pixels.width * 4));
}

struct LayoutRelease {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontRelease {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

}  // namespace

void PaintImage(cairo_t* cr, const SkinImage* image, const Area& from, const Area& to, const SkinImage* detail) {
    const auto* pixels = dynamic_cast<const PixelImage*>(image);
    if (pixels == nullptr || from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
    double factor = 1;
    if (const auto* fine = dynamic_cast<const PixelImage*>(detail); fine != nullptr) {
        pixels = fine;
        factor = 2;
    }
    Surface surface = SurfaceOf(*pixels);
    cairo_save(cr);
    cairo_rectangle(cr, to.x, to.y, to.width, to.height);
    cairo_clip(cr);
    cairo_translate(cr, to.x, to.y);
    // After this scale one user unit is one source pixel, so the offsets below are in source
    // pixels. With from 20 wide at x 10, to 40 wide and a detail image, the factor is 2: the scale
    // is 40 / (20 * 2) = 1 and the source shifts by -20.
    cairo_scale(cr, to.width / (from.width * factor), to.height / (from.height * factor));
    cairo_set_source_surface(cr, surface.get(), -from.x * factor, -from.y * factor);
    // A one-to-one copy samples each pixel whatever the filter; a stretch or
    // a screen of larger scale blends neighbours instead of repeating them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Filtering at the edge reads past the image; PAD repeats the border pixels there, where the
    // default would blend in transparency and fade the edge.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void PaintWhole(cairo_t* cr, const SkinImage* image, const Area& to, const SkinImage* detail) {
    if (image == nullptr) return;
    PaintImage(cr, image, Area{0, 0, static_cast<double>(image->Width()), static_cast<double>(image->Height())}, to,
               detail);
}

void SetColour(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

namespace {

using Layout = std::unique_ptr<PangoLayout, LayoutRelease>;

// text in face at pixels high, as cairo would draw it on cr.
Layout LayoutOf(cairo_t* cr, const std::string& text, const TextFace& face, double pixels) {
    Layout layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontRelease> font(pango_font_description_from_string(face.families.c_str()));
    pango_font_description_set_absolute_size(font.get(), pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    return layout;
}

void ShowLayout(cairo_t* cr, PangoLayout* layout, uint32_t colour, const Area& area, double x, double y) {
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    SetColour(cr, colour);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

}  // namespace

void PaintTextLine(cairo_t* cr, const std::string& text, const TextFace& face, uint32_t colour, const Area& area,
                   double left) {
    if (text.empty() || face.pixels <= 0) return;
    Layout layout = LayoutOf(cr, text, face, face.pixels);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    const double room = area.width - left;
    if (width > room && room > 0) {
        // The width is taken as proportional to the height: a text 16 high and 200 wide in a room
        // of 150 becomes 16 * 150 / 200 = 12 high. It is measured again because the vertical
        // placing needs the new height.
        layout = LayoutOf(cr, text, face, face.pixels * room / width);
        pango_layout_get_pixel_size(layout.get(), &width, &height);
    }
    ShowLayout(cr, layout.get(), colour, area, area.x + left,
               area.y + LabelTextTop(static_cast<int>(area.height), height));
}

void PaintTextBlock(cairo_t* cr, const std::string& text, const TextFace& face, uint32_t colour, const Area& area,
                    double insetX, double insetY) {
    const double room = area.width - 2 * insetX;
    const double rows = area.height - 2 * insetY;
    if (text.empty() || face.pixels <= 0 || room <= 0 || rows <= 0) return;
    // Each step down is a twelfth of the face's height, to at most half of it.
    constexpr int kSteps = 6;
    const double step = face.pixels / 12.0;
    Layout layout;
    int height = 0;
    // A face of 24 is tried at 24, 22, 20 and so on down to 12, stopping at the first layout that
    // fits. If none does, the one at half height is kept and ShowLayout's clip cuts what sticks
    // out.
    for (int shrink = 0; shrink <= kSteps; ++shrink) {
        layout = LayoutOf(cr, text, face, face.pixels - shrink * step);
        pango_layout_set_width(layout.get(), static_cast<int>(room * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        int width = 0;
        pango_layout_get_pixel_size(layout.get(), &width, &height);
        if (height <= rows) break;
    }
    ShowLayout(cr, layout.get(), colour, area, area.x + insetX, area.y + (area.height - height) / 2);
}

}  // namespace zeltar::gui
