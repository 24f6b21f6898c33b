#include "platform/win32/gui/skin/dpi_skin.h"

namespace zeltar::gui {

namespace {

// The 2x set's pieces are read at this scale of the set.
constexpr int kDetailScale = 2;

}  // namespace

DpiSkin::DpiSkin(ImageCodec& codec, const std::string& programFolder, char separator)
    : codec_(codec), detail_(codec, programFolder, separator) {}

const SkinImage* DpiSkin::ImageOf(SkinFace& face) {
    if (face.normal == nullptr || !scale_.DrawsDetailSet()) return face.normal.get();
    const SkinImage* detail = detail_.At(kDetailScale, face.detail);
    return detail != nullptr ? detail : face.normal.get();
}

int WindowDpi(HWND window) {
    // Looked up by name: the systems before it lack the call.
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void*>(user32 != nullptr ? GetProcAddress(user32, "GetDpiForWindow") : nullptr));
    if (getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(window);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(window, screen);
    return dpi;
}

}  // namespace zeltar::gui
