#include "platform/linux/gui/x11_text.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <system_error>

#include "platform/linux/gui/text_library.h"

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
FcConfig* SystemConfiguration(const TextLibrary& text) {
    static FcConfig* const system = text.initLoadConfigAndFonts();
    return system;
}

// The face of one font file at the labels' size, from a configuration that
// holds that file alone (registered for this process only); null when the
// file is missing or holds no font.
FcPattern* FaceOfFile(const TextLibrary& text, const std::string& path) {
    if (!IsFile(path)) return nullptr;
    FcConfig* config = text.configCreate();
    if (config == nullptr) return nullptr;
    FcPattern* face = nullptr;
    const FcFontSet* fonts = nullptr;
    if (text.configAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        fonts = text.configGetFonts(config, FcSetApplication);
    }
    if (fonts != nullptr && fonts->nfont > 0) {
        FcPattern* query = text.patternCreate();
        text.patternAddDouble(query, FC_PIXEL_SIZE, kSkinFontPixels);
        // Grey anti-aliasing with slight hinting, which Debian's font
        // configuration asks for: the labels look as they do with the face
        // matched there.
        text.patternAddBool(query, FC_ANTIALIAS, FcTrue);
        text.patternAddInteger(query, FC_HINT_STYLE, FC_HINT_SLIGHT);
        text.patternAddInteger(query, FC_LCD_FILTER, FC_LCD_DEFAULT);
        text.defaultSubstitute(query);
        face = text.fontRenderPrepare(config, query, fonts->fonts[0]);
        text.patternDestroy(query);
    }
    text.configDestroy(config);
    return face;
}

// The font of the system's configuration that matches query (which it
// takes), with the display's defaults filled in as Xft does for a face
// opened by name when screen is given; null when none.
FcPattern* MatchInSystem(const TextLibrary& text, FcPattern* query, const Screen24* screen = nullptr) {
    if (query == nullptr) return nullptr;
    FcConfig* system = SystemConfiguration(text);
    text.configSubstitute(system, query, FcMatchPattern);
    if (screen != nullptr) {
        text.xftDefaultSubstitute(screen->display, screen->screen, query);
    } else {
        text.defaultSubstitute(query);
    }
    FcResult result = FcResultNoMatch;
    FcPattern* match = text.fontMatch(system, query, &result);
    text.patternDestroy(query);
    return match;
}

// Opens a matched face; Xft owns the match once the font opens.
XftFont* OpenFace(const TextLibrary& text, const Screen24& screen, FcPattern* face) {
    if (face == nullptr) return nullptr;
    XftFont* font = text.xftFontOpenPattern(screen.display, face);
    if (font == nullptr) text.patternDestroy(face);
    return font;
}

}  // namespace

TextFont::~TextFont() {
    // A font was opened through the library, which is loaded by then.
    if (font_ != nullptr) LoadedTextLibrary()->xftFontClose(display_, font_);
}

int TextFont::Width(const std::string& utf8) const {
    if (font_ == nullptr || utf8.empty()) return 0;
    XGlyphInfo extents{};
    LoadedTextLibrary()->xftTextExtentsUtf8(display_, font_, reinterpret_cast<const FcChar8*>(utf8.data()),
                                            static_cast<int>(utf8.size()), &extents);
    return extents.xOff;
}

FontPreparation::FontPreparation(const Screen24& screen, const std::string& skinFontPath, bool openOnThread)
    : screen_(screen), skinFontPath_(skinFontPath), openOnThread_(openOnThread) {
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
    // Either was made through the library, which is loaded by then.
    if (skinFont_ != nullptr) LoadedTextLibrary()->xftFontClose(screen_.display, skinFont_);
    if (skinFace_ != nullptr) LoadedTextLibrary()->patternDestroy(skinFace_);
}

void FontPreparation::Prepare() {
    const TextLibrary* library = LoadedTextLibrary();
    if (library == nullptr) return;
    const TextLibrary& text = *library;
    // An empty configuration is made fontconfig's current one before Xft
    // first asks for it: left alone, fontconfig would load the system's
    // whole configuration for it. Fontconfig keeps it to the process's end.
    text.configSetCurrent(text.configCreate());
    skinFace_ = FaceOfFile(text, skinFontPath_);
    for (const char* file : kOpenSkinFaceFiles) {
        if (skinFace_ == nullptr) skinFace_ = FaceOfFile(text, file);
    }
    if (skinFace_ == nullptr) {
        skinFace_ = MatchInSystem(text, text.nameParse(reinterpret_cast<const FcChar8*>(kSkinFallbackFace)));
    }
    if (openOnThread_) OpenSkinFace();
}

void FontPreparation::OpenSkinFace() {
    skinFont_ = OpenFace(*LoadedTextLibrary(), screen_, skinFace_);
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
    const TextLibrary* library = LoadedTextLibrary();
    if (library == nullptr) return nullptr;
    const TextLibrary& text = *library;
    return OpenFace(text, screen,
                    MatchInSystem(text, text.nameParse(reinterpret_cast<const FcChar8*>(kInitialFace)), &screen));
}

TextCanvas::TextCanvas(const Screen24& screen, Drawable drawable) : screen_(screen) {
    const TextLibrary* text = LoadedTextLibrary();
    if (text == nullptr) return;
    draw_ = text->xftDrawCreate(screen.display, drawable, screen.visual,
                          DefaultColormap(screen.display, screen.screen));
}

TextCanvas::~TextCanvas() {
    if (draw_ != nullptr) LoadedTextLibrary()->xftDrawDestroy(draw_);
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
    // A canvas was made through the library, which is loaded by then.
    const TextLibrary& text = *LoadedTextLibrary();
    if (clip != nullptr) {
        text.xftDrawSetClipRectangles(draw_, 0, 0, clip, 1);
    } else {
        text.xftDrawSetClip(draw_, nullptr);
    }
    text.xftDrawStringUtf8(draw_, &colour, font.Get(), x, baseline, reinterpret_cast<const FcChar8*>(utf8.data()),
                           static_cast<int>(utf8.size()));
}

}  // namespace zeltar::x11
