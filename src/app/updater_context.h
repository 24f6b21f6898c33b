#pragma once
// The updater context: the one object that lives for the whole run and
// holds the device link, what the run has read (inputs), the update mode,
// the log writer, and the run's thread.
//
// Threads. The run's work happens on a thread of its own (StartWorker): the
// start-up check with its searches and waits (StartRun), and the flash of
// the mouse. Every view call is handed over to the UI thread through `ui`
// (UiDispatcher::RunOnUi), which the run's thread waits for, so the UI
// thread only draws and takes input: it never waits on the mouse. The
// terminal and the tests may also run the check on their own thread.
// Fields. `inputs` is written by the run's thread before any screen shows
// them and only read afterwards (screens read it inside the tasks that the
// run hands over, front ends once the run has ended); `settings` is set by
// the front end before the run starts; the rest is the run's changing state,
// each piece guarded as its comment says.
//
// Ending. Before the first write (the enter-bootloader request, or the
// flash of a mouse found in its bootloader) a wish to end ends the run at
// once: its waits return, the device link refuses every further exchange,
// the window goes, and the run's thread stops at its next step without
// touching the mouse again. Once the write has begun the wish is only
// recorded, and carried out on the UI thread when the run's thread has
// ended. When the wish is the user's (RequestEndByUser), the window says at
// once that it closes when the update has finished, and the screen the
// update ends on stays for a moment before the end, so that the user sees
// how it went. The destructor joins a thread that still runs.
// The view, the clock, the dispatcher, the system services and the HID
// backend must outlive the context; the device link waits on the context's
// clock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/failure_cause.h"
#include "app/screen_rules.h"
#include "app/ui_dispatcher.h"
#include "base/clock.h"
#include "base/screen_model.h"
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

// What the start-up check read: the configuration, the mouse's identity and
// the package.
struct RunInputs {
    std::string configuredVersion;
    // The package's file name from config.ini (empty until read).
    std::string packageName;
    // The mode the mouse was found in (kDeviceModeNone until then).
    int deviceModeFound = kDeviceModeNone;
    std::string modelCodeText;
    uint16_t deviceFirmwareVersion = 0;
    std::string deviceVersionText;
    FirmwareImage firmware;  // file firmware version and text, image, checksum
    // The file for which the start-up check showed screen 01, and why (a
    // phrase about the file); empty otherwise.
    std::string refusedFile;
    std::string refusalCause;
    // The mouse is there but this user may not open it; the search then
    // ended at once on screen 02.
    bool mouseNotPermitted = false;
};

// How the front end runs the flow; set before the run starts.
struct RunSettings {
    // Only look: the start-up check stops at the offer and does not flash a
    // mouse found in its bootloader.
    bool checkOnly = false;
    // How to get permission on this platform. A front end that sets it has
    // the core tell the user in the window (a message at start-up, a notice
    // while the flash waits for the bootloader); one that prints its own
    // notice leaves it empty.
    std::string accessDeniedHelp;
    // The window shows the long search for a mouse as screen 02 with a
    // notice (the terminal says nothing more than the message).
    bool showsWaitingScreen = false;
};

class UpdaterContext {
public:
    UpdaterContext(View& view, Clock& clock, UiDispatcher& ui, SystemServices& system, HidPlatform& hid);
    // Ends the run (a write is waited for) and joins its thread.
    ~UpdaterContext();
    UpdaterContext(const UpdaterContext&) = delete;
    UpdaterContext& operator=(const UpdaterContext&) = delete;

    View& view;
    Clock& clock;
    UiDispatcher& ui;
    SystemServices& system;
    DeviceLink link;
    CLOG log;

    RunInputs inputs;
    RunSettings settings;

    std::atomic<int32_t> updateMode{kUpdateModeNone};
    std::atomic<int32_t> progressPercent{0};
    // The firmware version the mouse reported on screen 09, once it came
    // back after an update; kNoVersionAfterUpdate until then, and when it
    // did not come back or did not answer.
    static constexpr int32_t kNoVersionAfterUpdate = -1;
    std::atomic<int32_t> versionAfterUpdate{kNoVersionAfterUpdate};
    // Sleep and shutdown held off while the mouse is written (write_hold.h);
    // UI thread only.
    std::unique_ptr<SleepShutdownHold> sleepShutdownHold;

    // Why the run failed, when an exchange with the mouse did: kept by the
    // thread that failed before it shows the failure's screen, and handed to
    // the observer (traces). Read it once the run has ended.
    void RecordFailureCause(const FailureCause& cause);
    const FailureCause& LastFailureCause() const { return failureCause_; }
    void SetFailureCauseObserver(std::function<void(const FailureCause&)> observer);

    // Starts the run's thread running body; false (and nothing started) while
    // one runs and once the run has ended. UI thread only.
    bool StartWorker(const std::function<void(UpdaterContext&)>& body);
    // True once a thread of the run has been started.
    bool WorkerStarted() const;
    // True on the run's own thread.
    bool OnWorker() const;
    bool WorkerRunning() const;
    // The write begins: from now on the run cannot be ended half-way. False
    // (and the write must not begin) once the run has ended or a write has
    // already begun in this run. Any thread.
    bool BeginWrite();
    bool WriteBegun() const;
    // UI thread: carries out the run's handed-over view calls until its
    // thread has ended, then joins it. Does nothing on the run's thread.
    void JoinWorker();
    // Runs on the UI thread each time the run's thread has ended, after any
    // deferred end has been carried out (front ends use it to wake their loop).
    void SetWorkerFinishedHook(std::function<void()> hook);

    // The run's thread, after a screen that offers a write: waits for the
    // user's answer; true when OK was pressed, false once the run has ended.
    bool AwaitDecision();
    // UI thread: OK on the offer. True when the run's thread runs and goes
    // on with the write once it waits for the answer (AwaitDecision); the
    // write has then begun (BeginWrite). False when no thread runs (a check
    // run on the UI thread): the caller starts the write itself.
    bool AcceptOffer();

    // The run's thread, or a check run on the UI thread: shows a message and
    // waits until the user has closed it, or the run has ended.
    void ShowMessageAndWait(const std::string& caption, const std::string& text);
    // Any thread: the long search for a mouse begins (true) or ends (false).
    // A window that shows it gets screen 02 with the search's notice.
    void SetWaiting(bool waiting);
    bool Waiting() const;

    // UI thread: the user or the system wants the program to end (see Ending).
    void RequestEnd();
    // UI thread: the user wants the program to end. As RequestEnd; a wait
    // for a write is announced with a notice (see end_notice.h).
    void RequestEndByUser();
    // UI thread: the user pressed a button of the screen shown; it does what
    // the screen's model says it does (nothing for a button the screen does
    // not show).
    void Press(ControlId button);
    // UI thread: a key was pressed with focused the button that has the
    // keyboard's focus; the press or the end is carried out here, a move of
    // the focus is returned for the window to make.
    KeyDecision PressKey(Key key, std::optional<ControlId> focused);
    // UI thread: the model of the screen shown (the first screen's before any).
    const ScreenModel& Screen() const { return model_; }

    // UI thread: a screen has been laid out; the view gets its model.
    void ScreenShown(ScreenId screen);
    // UI thread: screen 09's label shows the version the mouse reported.
    void ShowVersionAfterUpdate(const std::string& text);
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
    // True once the end has been carried out (or, before a write, begun).
    bool Ended() const;

private:
    // UI thread, once the run's thread is done: true when the user waits
    // for the end, after announcing that the result stays for a moment.
    bool AnnounceResultBeforeEnd();
    void OnWorkerEnded();
    void CarryOutEnd();
    // UI thread: builds the shown screen's model and gives it to the view.
    void Present();

    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    bool workerStarted_ = false;
    bool workerRunning_ = false;
    bool writeBegun_ = false;
    bool endRequested_ = false;
    bool userWaitsForEnd_ = false;
    bool ended_ = false;
    bool destroying_ = false;
    bool updateUnconfirmed_ = false;
    bool waiting_ = false;
    bool messageClosed_ = false;
    bool offerAccepted_ = false;
    std::thread::id workerId_;
    // The shown screen, its notice and its model; UI thread only.
    std::string notice_;
    ScreenId shownScreen_ = ScreenId::Screen01;
    std::string versionAfterUpdateText_;
    ScreenModel model_;
    std::function<void()> workerFinished_;
    FailureCause failureCause_;
    std::function<void(const FailureCause&)> causeObserver_;
    std::thread worker_;
};

}  // namespace zeltar
