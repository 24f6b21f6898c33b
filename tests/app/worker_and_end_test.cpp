// The flash worker's handover to the UI thread and the deferred end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "app/end_notice.h"
#include "app/screen_layouts.h"
#include "app/screens.h"
#include "app/startup_check.h"
#include "app/flow_fixture.h"

namespace zeltar {
namespace {

using test::FlowTest;

// A gate that a worker waits at until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Notes the thread of every view call, and lets a test act when a screen begins.
class ThreadNotingView : public test::RecordingView {
public:
    std::function<void(int)> onScreen;

    void BeginScreen(ScreenId screen) override {
        Note();
        RecordingView::BeginScreen(screen);
        if (onScreen) onScreen(ScreenNumber(screen));
    }
    void SetBarValue(int value) override {
        Note();
        RecordingView::SetBarValue(value);
    }
    void SetLabelText(ControlId id, const std::string& text) override {
        Note();
        RecordingView::SetLabelText(id, text);
    }
    void ShowControl(ControlId id, bool visible) override {
        Note();
        RecordingView::ShowControl(id, visible);
    }
    // Each notice that comes, goes or moves, with its area.
    void PresentScreen(const ScreenModel& model) override {
        Note();
        const Notice before = CurrentNotice();
        RecordingView::PresentScreen(model);
        if (model.notice.text.empty() && before.text.empty()) return;
        if (model.notice.text == before.text && model.notice.area == before.area) return;
        std::lock_guard<std::mutex> lock(mutex_);
        noticeAreas_.push_back(model.notice.area);
    }
    std::vector<SkinRect> NoticeAreas() {
        std::lock_guard<std::mutex> lock(mutex_);
        return noticeAreas_;
    }
    void EndDialog() override {
        Note();
        RecordingView::EndDialog();
    }
    std::set<std::thread::id> Threads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    void Note() {
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    std::mutex mutex_;
    std::set<std::thread::id> threads_;
    std::vector<SkinRect> noticeAreas_;
};

class WorkerTest : public ::testing::Test {
protected:
    test::FakeSystemServices system;
    VirtualClock clock;
    QueueDispatcher ui;
    ThreadNotingView view;
    test::NoHidInterfaces noMouse;
};

TEST_F(WorkerTest, EndWishedWhileTheWorkerRunsWaitsForItAndHappensOnTheUiThread) {
    Gate gate;
    UpdaterContext context(view, clock, ui, system, noMouse);
    // The worker writes the mouse: an end waits for it.
    ASSERT_TRUE(context.BeginWrite());
    ASSERT_TRUE(context.StartWorker([&gate](UpdaterContext& c) {
        gate.Wait();
        c.ui.RunOnUi([&c] { c.view.SetBarValue(7); });
    }));
    CloseUpdater(context);
    EXPECT_FALSE(context.Ended());
    EXPECT_EQ(view.EndDialogCount(), 0);
    // The wait is announced at once, where the screen shown has room.
    EXPECT_EQ(view.Calls(), std::vector<std::string>{std::string("notice ") + kEndWaitsNotice});
    EXPECT_EQ(view.CurrentNotice().area, NoticeAreaOf(ScreenId::Screen01));
    // The system's close and Escape arrive the same way; still one notice and one end.
    CloseUpdater(context);
    EXPECT_EQ(view.Calls().size(), 1u);
    gate.Open();
    ui.ProcessUntil([&] { return context.Ended(); });
    // The worker's last screen stays, announced, for a moment before the end.
    EXPECT_EQ(view.Calls(), (std::vector<std::string>{std::string("notice ") + kEndWaitsNotice, "barValue 7",
                                                      std::string("notice ") + kEndingNotice, "endDialog"}));
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{kResultShownBeforeEndMs});
    EXPECT_EQ(view.EndDialogCount(), 1);
    EXPECT_EQ(view.Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_FALSE(context.WorkerRunning());
}

// Screens 10 and 07 warn in their footers: a notice stands where each
// screen it is shown on has room, and moves when the screen changes.
TEST_F(WorkerTest, TheNoticeMovesToWhereEachScreenHasRoom) {
    Gate gate;
    UpdaterContext context(view, clock, ui, system, noMouse);
    ShowScreen10(context);
    // The worker writes the mouse: an end waits for it.
    ASSERT_TRUE(context.BeginWrite());
    ASSERT_TRUE(context.StartWorker([&gate](UpdaterContext& c) {
        gate.Wait();
        ShowScreen07(c);
        ShowScreen06(c);
    }));
    CloseUpdater(context);
    gate.Open();
    ui.ProcessUntil([&] { return context.Ended(); });
    // 07 has the strip where 10 has it; 06 moves it, then the end's
    // announcement replaces its text there.
    EXPECT_EQ(NoticeAreaOf(ScreenId::Screen07), NoticeAreaOf(ScreenId::Screen10));
    EXPECT_EQ(view.NoticeAreas(),
              (std::vector<SkinRect>{NoticeAreaOf(ScreenId::Screen10), NoticeAreaOf(ScreenId::Screen06),
                                     NoticeAreaOf(ScreenId::Screen06)}));
    EXPECT_FALSE(NoticeAreaOf(ScreenId::Screen10) == NoticeAreaOf(ScreenId::Screen06));
}

// The end's announcement does not replace the warning that the mouse did
// not confirm the update; the result still stays for its moment.
TEST_F(WorkerTest, AnUnconfirmedUpdatesWarningStaysUntilTheEnd) {
    Gate gate;
    UpdaterContext context(view, clock, ui, system, noMouse);
    context.inputs.firmware.fileFirmwareVersion = 308;
    context.inputs.firmware.fileVersionText = "3.08";
    // The worker writes the mouse: an end waits for it.
    ASSERT_TRUE(context.BeginWrite());
    ASSERT_TRUE(context.StartWorker([&gate](UpdaterContext& c) {
        gate.Wait();
        c.ui.RunOnUi([&c] { c.AnnounceUnconfirmedUpdate(307); });
    }));
    CloseUpdater(context);
    gate.Open();
    ui.ProcessUntil([&] { return context.Ended(); });
    EXPECT_EQ(view.CurrentNotice().text, "After the update the mouse reports firmware 3.07, expected 3.08");
    EXPECT_EQ(view.Calls(), (std::vector<std::string>{std::string("notice ") + kEndWaitsNotice,
                                                      "notice After the update the mouse reports firmware 3.07, "
                                                      "expected 3.08",
                                                      "endDialog"}));
    EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{kResultShownBeforeEndMs});
    EXPECT_TRUE(context.UpdateUnconfirmed());
}

// The terminal's own end after the worker (no user asked) says nothing and
// keeps nobody waiting.
TEST_F(WorkerTest, AFrontEndsEndAfterTheWorkerAnnouncesNothing) {
    Gate gate;
    UpdaterContext context(view, clock, ui, system, noMouse);
    // The worker writes the mouse: an end waits for it.
    ASSERT_TRUE(context.BeginWrite());
    ASSERT_TRUE(context.StartWorker([&gate](UpdaterContext&) { gate.Wait(); }));
    context.RequestEnd();
    gate.Open();
    ui.ProcessUntil([&] { return context.Ended(); });
    EXPECT_EQ(view.Calls(), std::vector<std::string>{"endDialog"});
    EXPECT_TRUE(clock.Waits().empty());
}

TEST_F(WorkerTest, DestroyingTheContextCarriesOutTheWorkersViewCallsAndJoinsIt) {
    Gate gate;
    auto context = std::make_unique<UpdaterContext>(view, clock, ui, system, noMouse);
    context->StartWorker([&gate](UpdaterContext& c) {
        gate.Wait();
        for (int value = 1; value <= 3; ++value) c.ui.RunOnUi([&c, value] { c.view.SetBarValue(value); });
    });
    gate.Open();
    context.reset();
    EXPECT_EQ(view.BarValues(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view.EndDialogCount(), 0);
    EXPECT_EQ(view.Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(WorkerTest, OneThreadAtATimeAndOneWritePerRun) {
    UpdaterContext context(view, clock, ui, system, noMouse);
    int runs = 0;
    EXPECT_TRUE(context.StartWorker([&runs](UpdaterContext&) { ++runs; }));
    EXPECT_FALSE(context.StartWorker([&runs](UpdaterContext&) { ++runs; }));
    ui.ProcessUntil([&] { return !context.WorkerRunning(); });
    context.JoinWorker();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(context.BeginWrite());
    EXPECT_FALSE(context.BeginWrite()) << "a run writes the mouse once";
}

// A front end that cannot lay out screen 10 (a skin image is missing) ends
// the run there; the flash must then not start behind the closed window.
TEST_F(WorkerTest, NoWorkerStartsOnceTheRunHasEnded) {
    UpdaterContext context(view, clock, ui, system, noMouse);
    context.updateMode = kUpdateModeUpdate;
    view.onScreen = [&context](int screen) {
        if (screen == 10) context.RequestEnd();
    };
    ConfirmUpdate(context);
    EXPECT_TRUE(context.Ended());
    EXPECT_FALSE(context.WorkerStarted());
    EXPECT_EQ(view.EndDialogCount(), 1);
}

TEST_F(WorkerTest, WithoutAWorkerTheEndIsImmediate) {
    UpdaterContext context(view, clock, ui, system, noMouse);
    CloseUpdater(context);
    EXPECT_TRUE(context.Ended());
    EXPECT_EQ(view.EndDialogCount(), 1);
}

TEST(QueueDispatcher, RunsHandedOverTasksOnTheUiThreadAndWakes) {
    QueueDispatcher ui;
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool workerDone = false;
    std::thread worker([&] {
        ui.RunOnUi([&] { ranOn = std::this_thread::get_id(); });
        // RunOnUi has returned, so the task has run.
        EXPECT_EQ(ranOn, uiThread);
        workerDone = true;
        ui.Wake();
    });
    ui.ProcessUntil([&] { return ranOn == uiThread; });
    worker.join();
    EXPECT_TRUE(workerDone);
    // On the UI thread itself a task runs at once.
    bool ran = false;
    ui.RunOnUi([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A full update with the real screens: every view call of the worker is
// carried out on the test's (UI) thread, and Close pressed while screen 09
// looks for the mouse ends the program only after the worker's last call.
class DeferredEndTest : public FlowTest {};

TEST_F(DeferredEndTest, CloseOnScreen09WaitsForTheMouseCheck) {
    ThreadNotingView noting;
    SimProfile profile;
    profile.modelCode = "R500";
    profile.version = 307;
    profile.versionAfterUpdate = 308;
    WriteConfigAndPackage(308, 6);
    PlugIn(profile);
    context = NewContext(noting);
    RunStartupCheck(*context);
    ASSERT_EQ(noting.LastScreen(), 5);
    bool endWasDeferred = false;
    noting.onScreen = [&](int screen) {
        if (screen != 9) return;
        // Close, then OK, pressed as screen 09 appears.
        CloseUpdater(*context);
        ConfirmUpdate(*context);
        endWasDeferred = !context->Ended();
    };
    ConfirmUpdate(*context);
    ui.ProcessUntil([&] { return context->Ended(); });
    context->JoinWorker();
    EXPECT_TRUE(endWasDeferred);
    EXPECT_EQ(noting.EndDialogCount(), 1);
    const std::vector<std::string> calls = noting.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The mouse check finished and showed the version, which stayed for a
    // moment, announced, before the end.
    EXPECT_EQ(calls[calls.size() - 3], "text DeviceLabel 3.08");
    EXPECT_EQ(calls[calls.size() - 2], std::string("notice ") + kEndingNotice);
    EXPECT_EQ(calls.back(), "endDialog");
    EXPECT_EQ(OpenHandles(), 0);
    EXPECT_EQ(noting.Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
    noting.onScreen = nullptr;
}

}  // namespace
}  // namespace zeltar
