#include "platform/linux/gui/x11_text.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <system_error>

namespace zeltar::x11 {

namespace {

constexpr const char* kInitialFace = "Arimo,Liberation Sans,DejaVu Sans,sans-serif:pixelsize=15";
constexpr const char* kSkinFallbackFace = "Inter,DejaVu Sans,sans-serif:pixelsize=11";
constexpr double kSkinFontPixels = 11.0;

std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (pattern == nullptr || FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(value);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Registers the skin's own font file with fontconfig for this process;
// false when the file is missing or cannot be read as a font.
bool RegisterSkinFontFile(SkinFontFile& font) {
    if (!IsFile(font.path)) return false;
    const auto* file = reinterpret_cast<const FcChar8*>(font.path.c_str());
    int faces = 0;
    FcPattern* query = FcFreeTypeQuery(file, 0, nullptr, &faces);
    if (query == nullptr) return false;
    font.family = PatternString(query, FC_FAMILY);
    font.style = PatternString(query, FC_STYLE);
    FcPatternDestroy(query);
    return !font.family.empty() && FcConfigAppFontAddFile(nullptr, file);
}

// The registered skin font opened by its family and style; null when the
// match ends in another file.
XftFont* OpenSkinFontFile(const Screen24& screen, const SkinFontFile& skinFont) {
    // The file itself comes first in fontconfig's match, ahead of an installed
    // font of the same family.
    XftFont* font = XftFontOpen(screen.display, screen.screen, XFT_FILE, XftTypeString, skinFont.path.c_str(),
                                XFT_FAMILY, XftTypeString, skinFont.family.c_str(), XFT_STYLE, XftTypeString,
                                skinFont.style.c_str(), XFT_PIXEL_SIZE, XftTypeDouble, kSkinFontPixels, nullptr);
    if (font != nullptr && PatternString(font->pattern, FC_FILE) != skinFont.path) {
        XftFontClose(screen.display, font);
        return nullptr;
    }
    return font;
}

}  // namespace

TextFont::~TextFont() {
    if (font_ != nullptr) XftFontClose(display_, font_);
}

int TextFont::Width(const std::string& utf8) const {
    if (font_ == nullptr || utf8.empty()) return 0;
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display_, font_, reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()),
                       &extents);
    return extents.xOff;
}

XftFont* OpenInitialFont(const Screen24& screen) {
    return XftFontOpenName(screen.display, screen.screen, kInitialFace);
}

FontPreparation::FontPreparation(const std::string& skinFontPath) {
    skinFont_.path = skinFontPath;
    const auto prepare = [this] {
        FcInit();
        skinFont_.registered = RegisterSkinFontFile(skinFont_);
    };
    try {
        worker_ = std::thread(prepare);
    } catch (const std::system_error&) {
        // No thread to spare: the same work, only not in parallel.
        prepare();
    }
}

FontPreparation::~FontPreparation() {
    if (worker_.joinable()) worker_.join();
}

const SkinFontFile& FontPreparation::Wait() {
    if (worker_.joinable()) worker_.join();
    return skinFont_;
}

XftFont* OpenSkinFont(const Screen24& screen, const SkinFontFile& skinFont) {
    if (skinFont.registered) {
        if (XftFont* own = OpenSkinFontFile(screen, skinFont)) return own;
    }
    return XftFontOpenName(screen.display, screen.screen, kSkinFallbackFace);
}

TextCanvas::TextCanvas(const Screen24& screen, Drawable drawable) : screen_(screen) {
    draw_ = XftDrawCreate(screen.display, drawable, screen.visual,
                          DefaultColormap(screen.display, screen.screen));
}

TextCanvas::~TextCanvas() {
    if (draw_ != nullptr) XftDrawDestroy(draw_);
}

void TextCanvas::Draw(const TextFont& font, uint32_t rgb, int x, int baseline, const std::string& utf8,
                      const XRectangle* clip) {
    if (draw_ == nullptr || !font.Usable() || utf8.empty()) return;
    // A true-colour visual needs no colour allocation: the value is the colour.
    XftColor colour{};
    colour.pixel = PixelOf(screen_, rgb);
    colour.color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    colour.color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    colour.color.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    colour.color.alpha = 0xFFFF;
    if (clip != nullptr) {
        XftDrawSetClipRectangles(draw_, 0, 0, clip, 1);
    } else {
        XftDrawSetClip(draw_, nullptr);
    }
    XftDrawStringUtf8(draw_, &colour, font.Get(), x, baseline, reinterpret_cast<const FcChar8*>(utf8.data()),
                      static_cast<int>(utf8.size()));
}

}  // namespace zeltar::x11
