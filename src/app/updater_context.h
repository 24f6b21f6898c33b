#pragma once
// The updater context: the one object that lives for the whole run and
// holds the device link, the mouse's identity and version, the package's
// version and image, the update mode, the log writer, and the flash worker.
//
// Threads. The start-up check, the user's actions and every view call run
// on the UI thread. At most one flash worker runs per run; it does the
// device work and the waits itself and hands every view call over to the
// UI thread through `ui` (UiDispatcher::RunOnUi), waiting until it is done,
// so the UI keeps painting and no control is touched from two threads.
//
// Ending. While the worker runs, a wish to end the program is only
// recorded. When the worker has ended, the end is carried out on the UI
// thread: the device link is closed and the view's dialog ends. The device
// link is thus never closed under the worker, and the destructor joins a
// worker that still runs before the context goes. When the wish is the
// user's (Close, Cancel, OK on screen 09, Enter, Escape, the system's close:
// all reach RequestEndByUser), the window says at once that it closes when
// the update has finished, and the screen the update ends on stays for a
// moment before the end, so that the user sees how it went.
// The view, the clock, the dispatcher, the system services and the HID
// backend must outlive the context; the device link waits on the context's
// clock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/failure_cause.h"
#include "app/ui_dispatcher.h"
#include "base/clock.h"
#include "base/system_services.h"
#include "base/view.h"
#include "device/device_link.h"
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
    UpdaterContext(View& view, Clock& clock, UiDispatcher& ui, SystemServices& system, HidPlatform& hid);
    // Joins a running worker before the context goes (see JoinWorker).
    ~UpdaterContext();
    UpdaterContext(const UpdaterContext&) = delete;
    UpdaterContext& operator=(const UpdaterContext&) = delete;

    View& view;
    Clock& clock;
    UiDispatcher& ui;
    SystemServices& system;
    DeviceLink link;
    CLOG log;

    std::atomic<int32_t> updateMode{kUpdateModeNone};
    std::string configuredVersion;
    std::string deviceVersionText;
    std::string modelCodeText;
    uint16_t deviceFirmwareVersion = 0;
    FirmwareImage firmware;  // file firmware version and text, image, checksum
    std::atomic<int32_t> progressPercent{0};
    // The file for which the start-up check showed screen 01, and why (a
    // phrase about the file); empty otherwise. The screen says no more than
    // "Firmware incorrect"; front ends that can may say more.
    std::string refusedFile;
    std::string refusalCause;
    // The firmware version the mouse reported on screen 09, once it came
    // back after an update; kNoVersionAfterUpdate until then, and when it
    // did not come back or did not answer.
    static constexpr int32_t kNoVersionAfterUpdate = -1;
    std::atomic<int32_t> versionAfterUpdate{kNoVersionAfterUpdate};
    // Sleep and shutdown held off while the mouse is written (write_hold.h);
    // UI thread only.
    std::unique_ptr<SleepShutdownHold> sleepShutdownHold;
    // What the start-up check found and read, for front ends that report
    // the run: the mode the mouse was found in (kDeviceModeNone until then)
    // and the package's file name from config.ini (empty until then).
    int deviceModeFound = kDeviceModeNone;
    std::string packageName;
    // Only look: the start-up check stops at the offer and does not flash a
    // mouse found in its bootloader.
    bool checkOnly = false;
    // Set by the start-up check when the mouse is there but this user may
    // not open it; the search then ends at once on screen 02.
    bool mouseNotPermitted = false;
    // How to get permission on this platform. A front end that sets it has
    // the core tell the user in the window (a message at start-up, a notice
    // while the flash waits for the bootloader); one that prints its own
    // notice leaves it empty.
    std::string accessDeniedHelp;

    // Why the run failed, when an exchange with the mouse did: kept by the
    // thread that failed before it shows the failure's screen, and handed to
    // the observer (traces). Read it once the run has ended.
    void RecordFailureCause(const FailureCause& cause);
    const FailureCause& LastFailureCause() const { return failureCause_; }
    void SetFailureCauseObserver(std::function<void(const FailureCause&)> observer);

    // Starts the flash worker running body; false (and nothing started) when
    // a worker has already been started in this run, or when the run has
    // already ended (a front end that failed while laying out screen 10 ends
    // the run before the worker would start). UI thread only.
    bool StartWorker(const std::function<void(UpdaterContext&)>& body);
    bool WorkerStarted() const;
    bool WorkerRunning() const;
    // UI thread: carries out the worker's handed-over view calls until the
    // worker has ended, then joins it. Does nothing on the worker itself.
    void JoinWorker();
    // Runs on the UI thread each time a worker has ended, after any deferred
    // end has been carried out (front ends use it to wake their loop).
    void SetWorkerFinishedHook(std::function<void()> hook);

    // UI thread: the user or the system wants the program to end. Without a
    // running worker the device link is closed and the view's dialog ends at
    // once; with one, the end waits until the worker has ended.
    void RequestEnd();
    // UI thread: the user wants the program to end. As RequestEnd; a wait
    // for the worker is announced with a notice (see end_notice.h).
    void RequestEndByUser();
    // UI thread: a screen has been laid out; a notice shown moves to where
    // that screen has room for it.
    void ScreenShown(ScreenId screen);
    // UI thread: text on the notice strip of the screen shown (empty: none).
    void ShowNotice(const std::string& text);
    // UI thread: takes text off the strip, unless another notice has
    // replaced it meanwhile.
    void WithdrawNotice(const std::string& text);
    // UI thread: screen 09's check read another version than the package's
    // (or none): the window says so, and keeps saying it until the end.
    void AnnounceUnconfirmedUpdate(int32_t reported);
    // True once screen 09's check has read another version than the package's.
    bool UpdateUnconfirmed() const;
    // True once the end has been carried out.
    bool Ended() const;

private:
    // UI thread, once the worker's body is done: true when the user waits
    // for the end, after announcing that the result stays for a moment.
    bool AnnounceResultBeforeEnd();
    void OnWorkerEnded();
    void CarryOutEnd();

    mutable std::mutex stateMutex_;
    bool workerStarted_ = false;
    bool workerRunning_ = false;
    bool endRequested_ = false;
    bool userWaitsForEnd_ = false;
    bool ended_ = false;
    bool destroying_ = false;
    bool updateUnconfirmed_ = false;
    // The notice and the screen it stands on; UI thread only.
    std::string notice_;
    ScreenId shownScreen_ = ScreenId::Screen01;
    std::function<void()> workerFinished_;
    FailureCause failureCause_;
    std::function<void(const FailureCause&)> causeObserver_;
    std::thread worker_;
};

}  // namespace zeltar
