// The smallest program of the Windows program's kind, a baseline for the
// benchmarks: one GDI+ window that shows the image named on its command
// line until it is closed. Built with the product's flags and stripped the
// same way, so that sizes, memory and start-up compare like with like.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>

namespace {

Gdiplus::Image* image = nullptr;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (image != nullptr) Gdiplus::Graphics(dc).DrawImage(image, 0, 0);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments != nullptr && count > 1) image = Gdiplus::Image::FromFile(arguments[1]);
    LocalFree(arguments);
    int width = image != nullptr ? static_cast<int>(image->GetWidth()) : 200;
    int height = image != nullptr ? static_cast<int>(image->GetHeight()) : 100;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"MinimalWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, L"MinimalWindow", L"Minimal window", WS_POPUP, 100, 100, width,
                                  height, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    delete image;
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
