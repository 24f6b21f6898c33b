#include "app/updater_context.h"

#include <utility>

#include "app/end_notice.h"
#include "app/screen_layouts.h"

namespace zeltar {

UpdaterContext::UpdaterContext(View& v, Clock& c, UiDispatcher& dispatcher, SystemServices& services,
                               HidPlatform& hid)
    : view(v), clock(c), ui(dispatcher), system(services), link(hid, c), log(services) {}

UpdaterContext::~UpdaterContext() {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        destroying_ = true;
    }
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
        if (workerStarted_ || ended_) return false;
        workerStarted_ = true;
        workerRunning_ = true;
    }
    worker_ = std::thread([this, body] {
        body(*this);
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

bool UpdaterContext::WorkerRunning() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return workerRunning_;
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

void UpdaterContext::RequestEnd() {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (workerRunning_) {
            endRequested_ = true;
            return;
        }
    }
    CarryOutEnd();
}

void UpdaterContext::RequestEndByUser() {
    bool waits = false;
    bool announce = false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        waits = workerRunning_;
        if (waits) {
            endRequested_ = true;
            announce = !userWaitsForEnd_;
            userWaitsForEnd_ = true;
        }
    }
    if (!waits) {
        CarryOutEnd();
    } else if (announce) {
        ShowNotice(kEndWaitsNotice);
    }
}

void UpdaterContext::ScreenShown(ScreenId screen) {
    shownScreen_ = screen;
    if (!notice_.empty()) view.SetNotice(Notice{NoticeAreaOf(screen), notice_});
}

void UpdaterContext::ShowNotice(const std::string& text) {
    notice_ = text;
    view.SetNotice(Notice{NoticeAreaOf(shownScreen_), notice_});
}

void UpdaterContext::WithdrawNotice(const std::string& text) {
    if (notice_ == text) ShowNotice("");
}

void UpdaterContext::AnnounceUnconfirmedUpdate(int32_t reported) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        updateUnconfirmed_ = true;
    }
    ShowNotice(UnconfirmedUpdateNotice(reported, firmware));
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
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (ended_) return;
        ended_ = true;
        // A context being destroyed no longer ends the dialog: its run is over.
        endDialog = !destroying_;
    }
    link.CloseHidDevice();
    if (endDialog) view.EndDialog();
}

}  // namespace zeltar
