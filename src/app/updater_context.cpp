#include "app/updater_context.h"

#include <utility>

#include "app/end_notice.h"
#include "app/screen_layouts.h"
#include "app/startup_check.h"

namespace zeltar {

UpdaterContext::UpdaterContext(View& v, Clock& c, UiDispatcher& dispatcher, SystemServices& services,
                               HidPlatform& hid)
    : view(v), clock(c), ui(dispatcher), system(services), link(hid, c), log(services) {}

UpdaterContext::~UpdaterContext() {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        destroying_ = true;
    }
    // A run still before its write stops at once; a write is waited for.
    RequestEnd();
    JoinWorker();
}

void UpdaterContext::RecordFailureCause(const FailureCause& cause) {
    failureCause_ = cause;
    if (causeObserver_) causeObserver_(cause);
}

void UpdaterContext::SetFailureCauseObserver(std::function<void(const FailureCause&)> observer) {
    causeObserver_ = std::move(observer);
}

bool UpdaterContext::StartWorker(const std::function<void(UpdaterContext&)>& body) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (workerRunning_ || ended_) return false;
        workerStarted_ = true;
        workerRunning_ = true;
    }
    // The thread of an earlier step of the run (the check) has ended.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, body] {
        {
            std::lock_guard<std::mutex> lock(stateMutex_);
            workerId_ = std::this_thread::get_id();
        }
        body(*this);
        // A run ended before its write stops here; the link is the thread's to close.
        if (Ended()) link.CloseHidDevice();
        bool showResult = false;
        ui.RunOnUi([this, &showResult] { showResult = AnnounceResultBeforeEnd(); });
        if (showResult) clock.WaitMs(kResultShownBeforeEndMs);
        ui.RunOnUi([this] { OnWorkerEnded(); });
    });
    return true;
}

bool UpdaterContext::WorkerStarted() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return workerStarted_;
}

bool UpdaterContext::OnWorker() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return workerRunning_ && workerId_ == std::this_thread::get_id();
}

bool UpdaterContext::WorkerRunning() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return workerRunning_;
}

bool UpdaterContext::BeginWrite() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (ended_ || writeBegun_) return false;
    writeBegun_ = true;
    return true;
}

bool UpdaterContext::WriteBegun() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return writeBegun_;
}

void UpdaterContext::JoinWorker() {
    if (!worker_.joinable() || worker_.get_id() == std::this_thread::get_id()) return;
    ui.WaitOnUi([this] { return !WorkerRunning(); });
    worker_.join();
}

void UpdaterContext::SetWorkerFinishedHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    workerFinished_ = std::move(hook);
}

bool UpdaterContext::AwaitDecision() {
    std::unique_lock<std::mutex> lock(stateMutex_);
    stateChanged_.wait(lock, [this] { return offerAccepted_ || ended_; });
    return offerAccepted_ && !ended_;
}

bool UpdaterContext::AcceptOffer() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // The run's thread may still be on its way from the offer's screen to
    // the wait for the answer: the answer waits for it there.
    if (!workerRunning_ || ended_ || writeBegun_) return false;
    // From OK on, the run cannot be ended half-way.
    writeBegun_ = true;
    offerAccepted_ = true;
    stateChanged_.notify_all();
    return true;
}

void UpdaterContext::ShowMessageAndWait(const std::string& caption, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        messageClosed_ = false;
    }
    const auto closed = [this] {
        std::lock_guard<std::mutex> lock(stateMutex_);
        messageClosed_ = true;
        stateChanged_.notify_all();
    };
    ui.RunOnUi([this, &caption, &text, &closed] { view.ShowMessage(caption, text, closed); });
    std::unique_lock<std::mutex> lock(stateMutex_);
    stateChanged_.wait(lock, [this] { return messageClosed_ || ended_; });
}

void UpdaterContext::SetWaiting(bool waiting) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (waiting_ == waiting) return;
        waiting_ = waiting;
    }
    // Leaving the wait, the screen the search ends on follows and says the rest.
    if (waiting && settings.showsWaitingScreen) {
        ui.RunOnUi([this] {
            if (Ended()) return;
            LayOutScreen(view, ScreenId::Screen02, ScreenTexts{inputs.configuredVersion, {}, {}});
            ScreenShown(ScreenId::Screen02);
        });
    }
}

bool UpdaterContext::Waiting() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return waiting_;
}

void UpdaterContext::RequestEnd() {
    bool stopNow = false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (workerRunning_ && writeBegun_) {
            endRequested_ = true;
            return;
        }
        stopNow = workerRunning_ && !ended_;
    }
    // Ended first: the run's thread, woken from its wait, sees the end and
    // takes no further step (not even a wait that would return at once).
    CarryOutEnd();
    if (stopNow) {
        // Before the write: the run's thread stops at its next step, with
        // no wait left and no exchange with the mouse.
        link.Abandon();
        clock.StopWaits();
    }
}

void UpdaterContext::RequestEndByUser() {
    bool waitsForWrite = false;
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        waitsForWrite = workerRunning_ && writeBegun_;
        if (waitsForWrite) {
            endRequested_ = true;
            announce = !userWaitsForEnd_;
            userWaitsForEnd_ = true;
        }
    }
    if (!waitsForWrite) {
        RequestEnd();
    } else if (announce) {
        ShowNotice(kEndWaitsNotice);
    }
}

void UpdaterContext::Press(ControlId button) {
    const ButtonModel* pressed = model_.Button(button);
    if (pressed == nullptr) return;
    if (pressed->action == ButtonAction::Write) {
        ConfirmUpdate(*this);
    } else {
        CloseUpdater(*this);
    }
}

KeyDecision UpdaterContext::PressKey(Key key, std::optional<ControlId> focused) {
    const KeyDecision decision = DecideKey(model_, key, focused);
    if (decision.kind == KeyDecision::Kind::Press) Press(decision.button);
    if (decision.kind == KeyDecision::Kind::Close) CloseUpdater(*this);
    return decision;
}

void UpdaterContext::ScreenShown(ScreenId screen) {
    shownScreen_ = screen;
    versionAfterUpdateText_.clear();
    Present();
}

void UpdaterContext::ShowVersionAfterUpdate(const std::string& text) {
    versionAfterUpdateText_ = text;
    Present();
}

void UpdaterContext::ShowNotice(const std::string& text) {
    notice_ = text;
    Present();
}

void UpdaterContext::WithdrawNotice(const std::string& text) {
    if (notice_ == text) ShowNotice("");
}

void UpdaterContext::Present() {
    ScreenFacts facts;
    facts.screen = shownScreen_;
    facts.configuredVersion = inputs.configuredVersion;
    facts.deviceVersion = inputs.deviceVersionText;
    facts.fileVersion = inputs.firmware.fileVersionText;
    facts.versionAfterUpdate = versionAfterUpdateText_;
    facts.updateUnconfirmed = UpdateUnconfirmed();
    facts.notice = notice_;
    facts.waiting = Waiting();
    facts.refusedFile = inputs.refusedFile;
    facts.refusalCause = inputs.refusalCause;
    facts.logFile = log.Path();
    facts.progress = progressPercent.load();
    model_ = DescribeScreen(facts);
    view.PresentScreen(model_);
}

void UpdaterContext::AnnounceUnconfirmedUpdate(int32_t reported) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        updateUnconfirmed_ = true;
    }
    ShowNotice(UnconfirmedUpdateNotice(reported, inputs.firmware));
}

bool UpdaterContext::UpdateUnconfirmed() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return updateUnconfirmed_;
}

bool UpdaterContext::AnnounceResultBeforeEnd() {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (!userWaitsForEnd_ || destroying_) return false;
        // The result stays for its moment, but a warning about it is not
        // replaced by the announcement of the end.
        if (updateUnconfirmed_) return true;
    }
    ShowNotice(kEndingNotice);
    return true;
}

bool UpdaterContext::Ended() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return ended_;
}

void UpdaterContext::OnWorkerEnded() {
    bool endNow = false;
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        workerRunning_ = false;
        endNow = endRequested_;
        hook = workerFinished_;
    }
    if (endNow) CarryOutEnd();
    if (hook) hook();
}

void UpdaterContext::CarryOutEnd() {
    bool endDialog = false;
    bool closeLink = false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (ended_) return;
        ended_ = true;
        // A context being destroyed no longer ends the dialog: its run is over.
        endDialog = !destroying_;
        // A running thread closes the link itself when it stops.
        closeLink = !workerRunning_;
        stateChanged_.notify_all();
    }
    if (closeLink) link.CloseHidDevice();
    if (endDialog) view.EndDialog();
}

}  // namespace zeltar
