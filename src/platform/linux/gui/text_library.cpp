/*
 * Binds fontconfig and Xft at run time into one table of function pointers that the whole process
 * shares. LoadedTextLibrary opens both libraries, lets LoadFontconfig and LoadXft fill the table
 * through Load, and hands out its address only when every name was found. Callers therefore test
 * one pointer for null and may then call through any field.
 */
#include "platform/linux/gui/text_library.h"

#include <dlfcn.h>

namespace zeltar::x11 {

namespace {

// Function is deduced from the field passed in, so the untyped address from dlsym takes the
// signature that the library's own header declares. The name string is not checked against the
// field: the two must be kept in step by hand.
template <typename Function>
bool Load(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool LoadFontconfig(void* library, TextLibrary& text) {
    // The chain stops at the first missing name and leaves the later fields null, so a false
    // result means the table must not be used.
    return Load(library, "FcConfigAppFontAddFile", text.configAppFontAddFile) &&
           Load(library, "FcConfigCreate", text.configCreate) &&
           Load(library, "FcConfigDestroy", text.configDestroy) &&
           Load(library, "FcConfigGetFonts", text.configGetFonts) &&
           Load(library, "FcConfigSetCurrent", text.configSetCurrent) &&
           Load(library, "FcConfigSubstitute", text.configSubstitute) &&
           Load(library, "FcDefaultSubstitute", text.defaultSubstitute) &&
           Load(library, "FcFontMatch", text.fontMatch) &&
           Load(library, "FcFontRenderPrepare", text.fontRenderPrepare) &&
           Load(library, "FcInitLoadConfigAndFonts", text.initLoadConfigAndFonts) &&
           Load(library, "FcNameParse", text.nameParse) && Load(library, "FcPatternAddBool", text.patternAddBool) &&
           Load(library, "FcPatternAddDouble", text.patternAddDouble) &&
           Load(library, "FcPatternAddInteger", text.patternAddInteger) &&
           Load(library, "FcPatternCreate", text.patternCreate) &&
           Load(library, "FcPatternDestroy", text.patternDestroy);
}

bool LoadXft(void* library, TextLibrary& text) {
    return Load(library, "XftDefaultSubstitute", text.xftDefaultSubstitute) &&
           Load(library, "XftDrawCreate", text.xftDrawCreate) &&
           Load(library, "XftDrawDestroy", text.xftDrawDestroy) &&
           Load(library, "XftDrawSetClip", text.xftDrawSetClip) &&
           Load(library, "XftDrawSetClipRectangles", text.xftDrawSetClipRectangles) &&
           Load(library, "XftDrawStringUtf8", text.xftDrawStringUtf8) &&
           Load(library, "XftFontClose", text.xftFontClose) &&
           Load(library, "XftFontOpenPattern", text.xftFontOpenPattern) &&
           Load(library, "XftTextExtentsUtf8", text.xftTextExtentsUtf8);
}

}  // namespace

const TextLibrary* LoadedTextLibrary() {
    // The initialiser runs once, even when several threads make the first call together. A failure
    // is kept as well: later calls return the same null without trying again.
    static const TextLibrary* const loaded = []() -> const TextLibrary* {
        // Kept loaded to the process's end: the fonts opened through them live as long.
        void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        void* xft = dlopen("libXft.so.2", RTLD_NOW | RTLD_LOCAL);
        static TextLibrary text{};
        if (fontconfig != nullptr && xft != nullptr && LoadFontconfig(fontconfig, text) && LoadXft(xft, text)) {
            return &text;
        }
        return nullptr;
    }();
    return loaded;
}

}  // namespace zeltar::x11
