#pragma once
// The updater context: the one object that lives for the whole run and
// holds the mouse's identity and version, the package's version and image,
// the update mode, the log writer, and the flash worker.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/clock.h"
#include "app/ui_dispatcher.h"
#include "app/view.h"
#include "log/clog.h"
#include "package/firmware_image.h"

namespace zeltar {

enum UpdateMode : int32_t {
    kUpdateModeNone = 0,
    kUpdateModeDowngrade = 4,
    kUpdateModeUpdate = 5,
    kUpdateModeCompleted = 7,
};

enum DeviceMode : int {
    kDeviceModeNone = 0,
    kDeviceModeNormal = 1,
    kDeviceModeBootloader = 2,
};

class UpdaterContext {
public:
    UpdaterContext(View& view, Clock& clock, UiDispatcher& ui);
    // Joins a running worker before the context goes.
    ~UpdaterContext();
    UpdaterContext(const UpdaterContext&) = delete;
    UpdaterContext& operator=(const UpdaterContext&) = delete;

    View& view;
    Clock& clock;
    UiDispatcher& ui;
    CLOG log;

    std::atomic<int32_t> updateMode{kUpdateModeNone};
    std::string configuredVersion;
    std::string deviceVersionText;
    std::string modelCodeText;
    uint16_t deviceFirmwareVersion = 0;
    FirmwareImage firmware;  // file firmware version and text, image, checksum
    std::atomic<int32_t> progressPercent{0};

    // The flash worker: at most one per run.
    void StartWorker(const std::function<void(UpdaterContext&)>& body);
    bool WorkerRunning() const;
    // Waits for the worker to end (never call it from the worker).
    void JoinWorker();
    // Called on the worker when its body has returned; runs the deferred end.
    void SetWorkerFinishedHook(std::function<void()> hook);

    // Ending the program while the worker runs is deferred until it ends.
    bool endDeferred = false;

private:
    std::thread worker_;
    std::atomic<bool> workerRunning_{false};
    std::function<void()> workerFinished_;
};

}  // namespace zeltar
