#include "platform/linux/gui/skin_font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace zeltar::gui {

namespace {

// Heights in pixels, as the skin's labels were drawn for.
constexpr int kSkinFacePixels = 11;
constexpr int kInitialFacePixels = 15;
constexpr const char* kOpenFaces = "Inter, DejaVu Sans, sans-serif";
constexpr const char* kInitialFaces = "Arimo, Liberation Sans, DejaVu Sans, sans-serif";

// The family of the font in file, once the process knows the file; empty when it is none.
std::string AddFontFile(const std::string& file) {
    FcConfig* config = FcConfigGetCurrent();
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    if (!FcConfigAppFontAddFile(config, name)) return {};
    std::string family;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, name);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    FcChar8* value = nullptr;
    if (fonts != nullptr && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &value) == FcResultMatch) {
        family = reinterpret_cast<const char*>(value);
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Pango keeps what it found in the configuration: it looks again.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return family;
}

}  // namespace

LabelFaces PrepareLabelFaces(const std::string& fontFile) {
    LabelFaces faces{TextFace{kOpenFaces, kSkinFacePixels}, TextFace{kInitialFaces, kInitialFacePixels}};
    const std::string family = AddFontFile(fontFile);
    if (!family.empty()) faces.skin.families = family + ", " + kOpenFaces;
    return faces;
}

}  // namespace zeltar::gui
