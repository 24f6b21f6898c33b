/*
 * Finds HID interfaces and exchanges feature reports with them. ListInterfaces yields device
 * paths, Open turns a path into a handle, and the query and report calls take that handle until
 * Close ends it. An open, query or report call that fails leaves a code in tLastError, which
 * LastError hands out; a success does not clear it, so it means something only after a failure.
 */
#include "platform/win32/win32_hid_platform.h"

#include <windows.h>
#include <setupapi.h>

extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

#include "platform/win32/wide_text.h"

namespace zeltar {

namespace {

// Kept per thread at the moment of each failure, so that later API calls
// (closing handles, freeing records) cannot overwrite it.
thread_local uint32_t tLastError = 0;

// Has to run straight after the failed call, before another API call changes the thread's error;
// returning false lets a caller record and report in one statement.
bool Fail() {
    tLastError = static_cast<uint32_t>(::GetLastError());
    return false;
}

HANDLE ToHandle(HidHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// The device path of one interface of the list; empty when it cannot be read.
std::string InterfacePath(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& interfaceData) {
    // The first call has no buffer and is expected to fail; it serves only to fill required. A
    // value left at 0, or too small for the fixed structure, ends the attempt.
    DWORD required = 0;
    ::SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return {};
    std::vector<BYTE> record(required, 0);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(record.data());
    // The API wants the size of the fixed structure here, not of the whole record with its path.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, detail, required, nullptr, nullptr)) return {};
    return WideToUtf8(detail->DevicePath);
}

}  // namespace

std::vector<std::string> Win32HidPlatform::ListInterfaces() {
    std::vector<std::string> paths;
    GUID hidClass;
    ::HidD_GetHidGuid(&hidClass);
    HDEVINFO list = ::SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE) {
        Fail();
        return paths;
    }
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof(interfaceData);
        // Any failure ends the loop, the normal end of the list included, and is not recorded in
        // tLastError.
        if (!::SetupDiEnumDeviceInterfaces(list, nullptr, &hidClass, index, &interfaceData)) break;
        std::string path = InterfacePath(list, interfaceData);
        if (!path.empty()) paths.push_back(path);
    }
    ::SetupDiDestroyDeviceInfoList(list);
    return paths;
}

HidHandle Win32HidPlatform::Open(const std::string& path) {
    HANDLE handle = ::CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Fail();
        return kNoHidHandle;
    }
    return reinterpret_cast<HidHandle>(handle);
}

bool Win32HidPlatform::GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    if (!::HidD_GetAttributes(ToHandle(handle), &attributes)) return Fail();
    vendorId = attributes.VendorID;
    productId = attributes.ProductID;
    return true;
}

bool Win32HidPlatform::GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!::HidD_GetPreparsedData(ToHandle(handle), &preparsed)) return Fail();
    HIDP_CAPS caps{};
    NTSTATUS status = ::HidP_GetCaps(preparsed, &caps);
    ::HidD_FreePreparsedData(preparsed);
    // HidP_GetCaps reports through its status and not through GetLastError, so a fixed code is
    // stored instead of calling Fail. The preparsed data is already freed on both paths.
    if (status != HIDP_STATUS_SUCCESS) {
        tLastError = ERROR_INVALID_DATA;
        return false;
    }
    usagePage = caps.UsagePage;
    usage = caps.Usage;
    return true;
}

bool Win32HidPlatform::SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) {
    // HidD_SetFeature only reads the report, though its pointer is not const.
    if (!::HidD_SetFeature(ToHandle(handle), const_cast<uint8_t*>(buffer), static_cast<ULONG>(length))) return Fail();
    return true;
}

bool Win32HidPlatform::GetFeature(HidHandle handle, uint8_t* buffer, size_t length) {
    if (!::HidD_GetFeature(ToHandle(handle), buffer, static_cast<ULONG>(length))) return Fail();
    return true;
}

uint32_t Win32HidPlatform::LastError() { return tLastError; }

void Win32HidPlatform::Close(HidHandle handle) { ::CloseHandle(ToHandle(handle)); }

}  // namespace zeltar
