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

// Registers the skin's own font file with fontconfig for this process and
// gives a query for its face; null when the file is missing or cannot be
// read as a font.
FcPattern* SkinFileQuery(const std::string& path) {
    if (!IsFile(path)) return nullptr;
    const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
    int faces = 0;
    FcPattern* query = FcFreeTypeQuery(file, 0, nullptr, &faces);
    if (query == nullptr) return nullptr;
    const std::string family = PatternString(query, FC_FAMILY);
    const std::string style = PatternString(query, FC_STYLE);
    FcPatternDestroy(query);
    if (family.empty() || !FcConfigAppFontAddFile(nullptr, file)) return nullptr;
    // The file itself comes first in fontconfig's match, ahead of an installed
    // font of the same family.
    FcPattern* face = FcPatternCreate();
    FcPatternAddString(face, FC_FILE, file);
    FcPatternAddString(face, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(face, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcPatternAddDouble(face, FC_PIXEL_SIZE, kSkinFontPixels);
    return face;
}

// The font that fontconfig matches to query (which it takes); null when none.
FcPattern* Match(FcPattern* query) {
    if (query == nullptr) return nullptr;
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    return match;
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

FontPreparation::FontPreparation(const std::string& skinFontPath) : skinFontPath_(skinFontPath) {
    try {
        worker_ = std::thread([this] { Prepare(); });
    } catch (const std::system_error&) {
        // No thread to spare: the same work, only not in parallel.
        Prepare();
    }
}

FontPreparation::~FontPreparation() {
    Wait();
    if (skinFace_ != nullptr) FcPatternDestroy(skinFace_);
}

void FontPreparation::Prepare() {
    FcInit();
    skinFace_ = Match(SkinFileQuery(skinFontPath_));
    if (skinFace_ != nullptr && PatternString(skinFace_, FC_FILE) != skinFontPath_) {
        FcPatternDestroy(skinFace_);
        skinFace_ = nullptr;
    }
    if (skinFace_ == nullptr) {
        skinFace_ = Match(FcNameParse(reinterpret_cast<const FcChar8*>(kSkinFallbackFace)));
    }
}

void FontPreparation::Wait() {
    if (worker_.joinable()) worker_.join();
}

FcPattern* FontPreparation::TakeSkinFace() {
    Wait();
    FcPattern* face = skinFace_;
    skinFace_ = nullptr;
    return face;
}

XftFont* OpenInitialFont(const Screen24& screen) {
    return XftFontOpenName(screen.display, screen.screen, kInitialFace);
}

XftFont* OpenSkinFont(const Screen24& screen, FontPreparation& preparation) {
    FcPattern* face = preparation.TakeSkinFace();
    if (face == nullptr) return nullptr;
    // Xft owns the match once the font opens.
    XftFont* font = XftFontOpenPattern(screen.display, face);
    if (font == nullptr) FcPatternDestroy(face);
    return font;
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
