// The device link and everything above it fed arbitrary answers: a HID
// backend whose interfaces, identities and feature reads come from the
// fuzzer's bytes and whose calls fail with codes the fuzzer picks. The
// search for the mouse, the identity queries and the whole flash sequence
// run on a virtual clock, as the updater runs them. A read may answer like
// the mouse (the request echoed back with a chosen status), with raw bytes,
// or with nothing but a status, so that the fuzzer can reach every step.
#include <string>
#include <vector>

#include "base/clock.h"
#include "app/device_detection.h"
#include "app/ui_dispatcher.h"
#include "app/updater_context.h"
#include "app/flash_sequence.h"
#include "device/device_link.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "support/fake_system_services.h"
#include "support/recording_view.h"

using namespace zeltar;

namespace {

// Every code the backends report, retried or not.
constexpr uint32_t kErrorCodes[] = {kErrorAccessDenied,    kErrorInvalidHandle,   kErrorNotReady,
                                    kErrorCrc,             kErrorWriteFault,      kErrorGeneralFailure,
                                    kErrorInvalidParameter, kErrorDeviceNotConnected, kErrorFunctionFailed};

struct Identity {
    uint16_t vendorId;
    uint16_t productId;
};
// The mouse in both modes, and a stranger.
constexpr Identity kIdentities[] = {{kVendorId, kNormalProductId}, {kVendorId, kBootloaderProductId}, {0x046D, 0xC077}};

class FuzzHidPlatform : public HidPlatform {
public:
    explicit FuzzHidPlatform(fuzz::FuzzInput& input) : input_(input) {}

    std::vector<std::string> ListInterfaces() override {
        std::vector<std::string> paths(input_.Byte() % 4);
        for (size_t i = 0; i < paths.size(); ++i) paths[i] = "fuzz/" + std::to_string(i);
        return paths;
    }

    HidHandle Open(const std::string&) override {
        if (Fails()) return kNoHidHandle;
        return nextHandle_++;
    }

    bool GetAttributes(HidHandle, uint16_t& vendorId, uint16_t& productId) override {
        if (Fails()) return false;
        const Identity& identity = kIdentities[input_.Byte() % std::size(kIdentities)];
        vendorId = identity.vendorId;
        productId = identity.productId;
        return true;
    }

    bool GetCollection(HidHandle, uint16_t& usagePage, uint16_t& usage) override {
        if (Fails()) return false;
        const bool command = (input_.Byte() & 1) == 0;
        usagePage = command ? kCommandUsagePage : 0x0001;
        usage = command ? kCommandUsage : 0x0002;
        return true;
    }

    bool SetFeature(HidHandle, const uint8_t* buffer, size_t length) override {
        if (Fails()) return false;
        lastSent_.assign(buffer, buffer + length);
        return true;
    }

    bool GetFeature(HidHandle, uint8_t* buffer, size_t length) override {
        if (Fails()) return false;
        const uint8_t shape = input_.Byte();
        switch (shape % 3) {
            case 0:  // the last request echoed, as the mouse answers
                for (size_t i = 1; i < length && i < lastSent_.size(); ++i) buffer[i] = lastSent_[i];
                break;
            case 1:  // raw bytes over the start of the report
                input_.Fill(buffer + 1, std::min<size_t>(length - 1, input_.Byte()));
                break;
            default:  // the report as it was handed in
                break;
        }
        if (length > 1) buffer[1] = StatusFrom(shape);
        return true;
    }

    uint32_t LastError() override { return lastError_; }
    void Close(HidHandle) override {}

private:
    // A call fails when its first byte is odd; the next byte picks the code.
    bool Fails() {
        if ((input_.Byte() & 1) == 0) return false;
        lastError_ = kErrorCodes[input_.Byte() % std::size(kErrorCodes)];
        return true;
    }

    // Mostly "done", often busy, sometimes any status at all.
    uint8_t StatusFrom(uint8_t shape) {
        switch ((shape >> 2) % 4) {
            case 0:
            case 1: return kStatusDone;
            case 2: return static_cast<uint8_t>(3 + (shape >> 4) % 2);
            default: return input_.Byte();
        }
    }

    fuzz::FuzzInput& input_;
    std::vector<uint8_t> lastSent_;
    HidHandle nextHandle_ = 10;
    uint32_t lastError_ = 0;
};

// An image of a few blocks whose bytes differ from block to block.
void LoadImage(FirmwareImage& image, int blocks) {
    image.blockCount = blocks;
    image.imageLength = static_cast<uint32_t>(blocks) * kBlockSize;
    for (size_t i = 0; i < image.imageLength; ++i) (*image.imageBuffer)[i] = static_cast<uint8_t>(i * 7 + i / 1024);
    image.imageChecksum = ComputeImageChecksum(image);
    image.fileFirmwareVersion = 308;
    image.fileVersionText = "3.08";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    test::FakeSystemServices system;
    system.ServeFromMemory(std::string());
    VirtualClock clock;
    FuzzHidPlatform hid(input);
    test::RecordingView view;
    // The test's thread is the UI thread, and no worker is started.
    QueueDispatcher ui;
    UpdaterContext context(view, clock, ui, system, hid);
    LoadImage(context.inputs.firmware, 1 + input.Byte() % 3);

    int mode = kDeviceModeNone;
    if (LocateDevice(context, mode) == 1 && ReadDeviceIdentity(context, mode) == 1) {
        if (mode == kDeviceModeNormal) {
            EnterBootloaderAndFlash(context);
        } else {
            FlashFirmware(context);
        }
    }
    return 0;
}
