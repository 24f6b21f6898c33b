#include "platform/linux/gui/x11_text.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <system_error>

namespace zeltar::x11 {

namespace {

constexpr const char* kInitialFace = "Arimo,Liberation Sans,DejaVu Sans,sans-serif:pixelsize=15";
// The open faces that the skin images are drawn with, where Debian installs
// them (fonts-inter, fonts-dejavu-core, which the package recommends): the
// first file present stands in for a missing skin font.
constexpr const char* kOpenSkinFaceFiles[] = {
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// The same faces by name, for a system that keeps its fonts elsewhere.
constexpr const char* kSkinFallbackFace = "Inter,DejaVu Sans,sans-serif:pixelsize=11";
constexpr double kSkinFontPixels = 11.0;

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The system's font configuration: its rules and the caches of every
// installed font, read on first use. Together they cost about a megabyte
// and tens of milliseconds, so the labels' face comes from a file named
// outright whenever it can, and this is only loaded when none is there or
// a message asks for a face by name.
FcConfig* SystemConfiguration() {
    static FcConfig* const system = FcInitLoadConfigAndFonts();
    return system;
}

// The face of one font file at the labels' size, from a configuration that
// holds that file alone (registered for this process only); null when the
// file is missing or holds no font.
FcPattern* FaceOfFile(const std::string& path) {
    if (!IsFile(path)) return nullptr;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    FcPattern* face = nullptr;
    const FcFontSet* fonts = nullptr;
    if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        fonts = FcConfigGetFonts(config, FcSetApplication);
    }
    if (fonts != nullptr && fonts->nfont > 0) {
        FcPattern* query = FcPatternCreate();
        FcPatternAddDouble(query, FC_PIXEL_SIZE, kSkinFontPixels);
        // Grey anti-aliasing with slight hinting, which Debian's font
        // configuration asks for: the labels look as they do with the face
        // matched there.
        FcPatternAddBool(query, FC_ANTIALIAS, FcTrue);
        FcPatternAddInteger(query, FC_HINT_STYLE, FC_HINT_SLIGHT);
        FcPatternAddInteger(query, FC_LCD_FILTER, FC_LCD_DEFAULT);
        FcDefaultSubstitute(query);
        face = FcFontRenderPrepare(config, query, fonts->fonts[0]);
        FcPatternDestroy(query);
    }
    FcConfigDestroy(config);
    return face;
}

// The font of the system's configuration that matches query (which it
// takes), with the display's defaults filled in as Xft does for a face
// opened by name when screen is given; null when none.
FcPattern* MatchInSystem(FcPattern* query, const Screen24* screen = nullptr) {
    if (query == nullptr) return nullptr;
    FcConfig* system = SystemConfiguration();
    FcConfigSubstitute(system, query, FcMatchPattern);
    if (screen != nullptr) {
        XftDefaultSubstitute(screen->display, screen->screen, query);
    } else {
        FcDefaultSubstitute(query);
    }
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(system, query, &result);
    FcPatternDestroy(query);
    return match;
}

// Opens a matched face; Xft owns the match once the font opens.
XftFont* OpenFace(const Screen24& screen, FcPattern* face) {
    if (face == nullptr) return nullptr;
    XftFont* font = XftFontOpenPattern(screen.display, face);
    if (font == nullptr) FcPatternDestroy(face);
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

FontPreparation::FontPreparation(const Screen24& screen, const std::string& skinFontPath, bool openOnThread)
    : screen_(screen), skinFontPath_(skinFontPath), openOnThread_(openOnThread) {
    // An empty configuration is made fontconfig's current one before Xft
    // first asks for it: left alone, fontconfig would load the system's
    // whole configuration for it. Fontconfig keeps it to the process's end.
    FcConfigSetCurrent(FcConfigCreate());
}

void FontPreparation::Start() {
    std::lock_guard<std::mutex> hold(startLock_);
    if (started_) return;
    started_ = true;
    try {
        worker_ = std::thread([this] { Prepare(); });
    } catch (const std::system_error&) {
        // No thread to spare: the same work, only not in parallel.
        Prepare();
    }
}

FontPreparation::~FontPreparation() {
    // A preparation that never started is not started now.
    if (worker_.joinable()) worker_.join();
    if (skinFont_ != nullptr) XftFontClose(screen_.display, skinFont_);
    if (skinFace_ != nullptr) FcPatternDestroy(skinFace_);
}

void FontPreparation::Prepare() {
    skinFace_ = FaceOfFile(skinFontPath_);
    for (const char* file : kOpenSkinFaceFiles) {
        if (skinFace_ == nullptr) skinFace_ = FaceOfFile(file);
    }
    if (skinFace_ == nullptr) {
        skinFace_ = MatchInSystem(FcNameParse(reinterpret_cast<const FcChar8*>(kSkinFallbackFace)));
    }
    if (openOnThread_) OpenSkinFace();
}

void FontPreparation::OpenSkinFace() {
    skinFont_ = OpenFace(screen_, skinFace_);
    skinFace_ = nullptr;
}

void FontPreparation::Wait() {
    Start();
    if (worker_.joinable()) worker_.join();
}

XftFont* FontPreparation::TakeSkinFont() {
    Wait();
    if (skinFace_ != nullptr) OpenSkinFace();
    XftFont* font = skinFont_;
    skinFont_ = nullptr;
    return font;
}

XftFont* OpenInitialFont(const Screen24& screen) {
    return OpenFace(screen, MatchInSystem(FcNameParse(reinterpret_cast<const FcChar8*>(kInitialFace)), &screen));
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
