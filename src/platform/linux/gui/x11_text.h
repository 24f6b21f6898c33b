#pragma once
// Text on X through Xft and fontconfig: anti-aliased, UTF-8 throughout, in
// the skin's own font when the skin folder brings its file (registered for
// this process only) and in an open font of the system otherwise. The labels
// and the program's messages draw with it.
#include <X11/Xft/Xft.h>

#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/gui/x11_drawing.h"

namespace zeltar::x11 {

// An Xft font, closed with its owner.
class TextFont {
public:
    TextFont(Display* display, XftFont* font) : display_(display), font_(font) {}
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    bool Usable() const { return font_ != nullptr; }
    XftFont* Get() const { return font_; }
    int Ascent() const { return font_ ? font_->ascent : 0; }
    int Height() const { return font_ ? font_->ascent + font_->descent : 0; }
    int Width(const std::string& utf8) const;

private:
    Display* display_;
    XftFont* font_;
};

// Finds the labels' face on a thread of its own, started while the
// start-up check waits: the skin's font file when the skin folder has one,
// else an open face named by its file, each in a fontconfig configuration
// that holds that file alone (registered for this process only). The
// system's font configuration is loaded only when none of the files is
// there. Where Xlib may be called from more than one thread, the thread
// also opens the face on the display, so that the first screen's labels
// draw at once; else it opens on the UI thread when first asked for. Xft
// keeps its state without a lock: no Xft call may run beside the
// preparation, so the UI thread waits for it before its first one.
class FontPreparation {
public:
    FontPreparation(const Screen24& screen, const std::string& skinFontPath, bool openOnThread);
    ~FontPreparation();
    FontPreparation(const FontPreparation&) = delete;
    FontPreparation& operator=(const FontPreparation&) = delete;

    // Waits for the preparation to end and hands over the skin's face at 11
    // pixels: from the skin's own file when it is there and loads, else the
    // open face that the skin images are drawn with (null when nothing
    // matched or opened, and after the first call).
    XftFont* TakeSkinFont();
    // Starts the preparation on its thread; later calls do nothing. Any
    // thread may call it.
    void Start();
    // Waits for the preparation to end, starting it first if nothing has.
    void Wait();

private:
    void Prepare();
    void OpenSkinFace();

    const Screen24& screen_;
    std::string skinFontPath_;
    bool openOnThread_;
    FcPattern* skinFace_ = nullptr;
    XftFont* skinFont_ = nullptr;
    std::mutex startLock_;
    bool started_ = false;
    std::thread worker_;
};

// The labels' face before a screen sets the skin's: the Windows program's
// 15-pixel sans face, from the open faces of the same metrics where
// installed, matched in the system's font configuration.
XftFont* OpenInitialFont(const Screen24& screen);

// Draws UTF-8 text onto one drawable.
class TextCanvas {
public:
    TextCanvas(const Screen24& screen, Drawable drawable);
    ~TextCanvas();
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    // Draws text with its baseline at (x, baseline), cut at clip when it is given.
    void Draw(const TextFont& font, uint32_t rgb, int x, int baseline, const std::string& utf8,
              const XRectangle* clip = nullptr);

private:
    const Screen24& screen_;
    XftDraw* draw_ = nullptr;
};

}  // namespace zeltar::x11
