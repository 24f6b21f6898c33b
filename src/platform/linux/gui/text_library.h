#pragma once
// Xft's and fontconfig's functions, which the window's text is drawn with.
// The program loads the two libraries (and FreeType beneath them) when the
// labels' face is first prepared, which it does while the start-up check
// waits, rather than at its start: mapping and binding them is about a
// third of the time the program takes to start.
#include <X11/Xft/Xft.h>

namespace zeltar::x11 {

struct TextLibrary {
    decltype(&FcConfigAppFontAddFile) configAppFontAddFile;
    decltype(&FcConfigCreate) configCreate;
    decltype(&FcConfigDestroy) configDestroy;
    decltype(&FcConfigGetFonts) configGetFonts;
    decltype(&FcConfigSetCurrent) configSetCurrent;
    decltype(&FcConfigSubstitute) configSubstitute;
    decltype(&FcDefaultSubstitute) defaultSubstitute;
    decltype(&FcFontMatch) fontMatch;
    decltype(&FcFontRenderPrepare) fontRenderPrepare;
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
    decltype(&FcNameParse) nameParse;
    decltype(&FcPatternAddBool) patternAddBool;
    decltype(&FcPatternAddDouble) patternAddDouble;
    decltype(&FcPatternAddInteger) patternAddInteger;
    decltype(&FcPatternCreate) patternCreate;
    decltype(&FcPatternDestroy) patternDestroy;
    decltype(&XftDefaultSubstitute) xftDefaultSubstitute;
    decltype(&XftDrawCreate) xftDrawCreate;
    decltype(&XftDrawDestroy) xftDrawDestroy;
    decltype(&XftDrawSetClip) xftDrawSetClip;
    decltype(&XftDrawSetClipRectangles) xftDrawSetClipRectangles;
    decltype(&XftDrawStringUtf8) xftDrawStringUtf8;
    decltype(&XftFontClose) xftFontClose;
    decltype(&XftFontOpenPattern) xftFontOpenPattern;
    decltype(&XftTextExtentsUtf8) xftTextExtentsUtf8;
};

// The functions, loaded on the first call and kept for the process (a
// library is loaded once for a process whatever asks for it); null when a
// library or one of its functions is missing: the window then shows no text.
const TextLibrary* LoadedTextLibrary();

}  // namespace zeltar::x11
