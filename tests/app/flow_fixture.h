#pragma once
// Runs the updater's flow through the core against the simulated mouse and
// a virtual clock: a temporary program folder with config.ini and a
// package, a recording view that notes the time of each screen, the real
// UI handover (the test's thread is the UI thread) and a record of every
// report sent to the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "app/startup_check.h"
#include "base/system_services.h"
#include "app/ui_dispatcher.h"
#include "app/updater_context.h"
#include "log/clog.h"
#include "package/firmware_package.h"
#include "sim/simulated_mouse.h"
#include "support/fake_system_services.h"
#include "support/forwarding_hid_platform.h"
#include "support/no_hid_interfaces.h"
#include "support/recording_view.h"
#include "support/scratch_folder.h"

namespace zeltar::test {

// One report sent to the mouse: its id, its command byte and byte 2 (the
// block number of block writes and reads).
struct SentReport {
    uint8_t reportId;
    uint8_t command;
    uint8_t argument;
    bool operator==(const SentReport& o) const {
        return reportId == o.reportId && command == o.command && argument == o.argument;
    }
};

class RecordingHid : public ForwardingHidPlatform {
public:
    using ForwardingHidPlatform::ForwardingHidPlatform;
    bool SetFeature(HidHandle h, const uint8_t* buffer, size_t length) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const SentReport report{buffer[0], length > 1 ? buffer[1] : uint8_t(0), length > 2 ? buffer[2] : uint8_t(0)};
            sent_.push_back(report);
            injectedFailure_ = report.reportId == failReportId_ && report.command == failCommand_;
            if (injectedFailure_) return false;
        }
        return ForwardingHidPlatform::SetFeature(h, buffer, length);
    }
    bool GetFeature(HidHandle h, uint8_t* buffer, size_t length) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            injectedFailure_ = false;
        }
        if (!ForwardingHidPlatform::GetFeature(h, buffer, length)) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        const bool answersChosenCommand = !sent_.empty() && sent_.back().reportId == answerReportId_ &&
                                          sent_.back().command == answerCommand_;
        if (answersChosenCommand && length > 1) buffer[1] = answerStatus_;
        return true;
    }
    uint32_t LastError() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Access denied is not tried again by the transport.
            if (injectedFailure_) return kErrorAccessDenied;
        }
        return ForwardingHidPlatform::LastError();
    }
    HidFault LastFault() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (injectedFailure_) return FaultOfWindowsError(kErrorAccessDenied);
        }
        return ForwardingHidPlatform::LastFault();
    }
    // Every send of this command fails from now on.
    void FailSends(uint8_t reportId, uint8_t command) {
        std::lock_guard<std::mutex> lock(mutex_);
        failReportId_ = reportId;
        failCommand_ = command;
    }
    // Every answer to this command carries this status from now on.
    void AnswerWith(uint8_t reportId, uint8_t command, uint8_t status) {
        std::lock_guard<std::mutex> lock(mutex_);
        answerReportId_ = reportId;
        answerCommand_ = command;
        answerStatus_ = status;
    }

    std::vector<SentReport> Sent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    bool SentCommand(uint8_t reportId, uint8_t command) const {
        for (const SentReport& r : Sent()) {
            if (r.reportId == reportId && r.command == command) return true;
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<SentReport> sent_;
    uint8_t failReportId_ = 0;
    uint8_t failCommand_ = 0;
    bool injectedFailure_ = false;
    uint8_t answerReportId_ = 0;
    uint8_t answerCommand_ = 0;
    uint8_t answerStatus_ = 0;
};

// Notes the virtual time at which each screen begins and each message shows.
class TimedView : public RecordingView {
public:
    explicit TimedView(VirtualClock& clock) : clock_(clock) {}
    void BeginScreen(ScreenId screen) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            screenTimes_.emplace_back(ScreenNumber(screen), clock_.NowMs());
        }
        RecordingView::BeginScreen(screen);
    }
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waitsBeforeMessage_.push_back(clock_.Waits().size());
        }
        RecordingView::ShowMessage(caption, text, std::move(closed));
    }
    std::vector<std::pair<int, uint64_t>> ScreenTimes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return screenTimes_;
    }
    std::vector<size_t> WaitsBeforeMessage() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return waitsBeforeMessage_;
    }

private:
    VirtualClock& clock_;
    mutable std::mutex mutex_;
    std::vector<std::pair<int, uint64_t>> screenTimes_;
    std::vector<size_t> waitsBeforeMessage_;
};

// Image bytes that differ from block to block.
inline std::vector<uint8_t> TestImage(int blocks) {
    std::vector<uint8_t> data(static_cast<size_t>(blocks) * 1024);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 1024);
    return data;
}

class FlowTest : public ::testing::Test {
protected:
    FlowTest() : view(clock) {}

    void SetUp() override {
        std::filesystem::create_directories(folder_.Join("data"));
        system_.SetProgramFolder(folder_.Path());
        system_.SetAppDataFolder(folder_.Join("data"));
    }

    void TearDown() override { context.reset(); }

    FakeSystemServices& Sys() { return system_; }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder_.Join(name), std::ios::binary);
        out << bytes;
    }
    void WriteConfig(const std::string& version = "3.08", const std::string& name = "fw_3.08.bin") {
        WriteFile("config.ini", "[Firmware]\r\nVersion=" + version + "\r\nName=" + name + "\r\n");
    }
    void WritePackage(uint16_t version, int blocks, const std::string& name = "fw_3.08.bin") {
        const std::vector<uint8_t> bytes = BuildSingleImagePackage(version, TestImage(blocks));
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
    // config.ini and a package of the given version, both in place.
    void WriteConfigAndPackage(uint16_t packageVersion, int blocks = 4) {
        WriteConfig();
        WritePackage(packageVersion, blocks);
    }

    void PlugIn(const SimProfile& profile) {
        mouse = std::make_unique<SimulatedMouse>(profile, clock);
        hid = std::make_unique<RecordingHid>(*mouse);
    }

    // A context on the plugged-in mouse (or on no mouse at all) whose
    // searches the test sees (Finds).
    std::unique_ptr<UpdaterContext> NewContext(View& onView) {
        HidPlatform& platform = hid ? static_cast<HidPlatform&>(*hid) : noMouse;
        auto made = std::make_unique<UpdaterContext>(onView, clock, ui, system_, platform);
        made->link.SetFindObserver([this](uint16_t productId, bool found) {
            std::lock_guard<std::mutex> lock(findMutex_);
            finds_.emplace_back(productId, found);
        });
        return made;
    }

    // A new context whose log lines the test sees (LogLines).
    void MakeContext() {
        context = NewContext(view);
        context->log.SetPath(GetLogFilePath(system_));
        context->log.SetLineObserver([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logLines_.push_back(line);
        });
    }

    // Creates the context and runs the start-up check, as the dialog does.
    void RunCheck() {
        MakeContext();
        RunStartupCheck(*context);
    }

    // The test's thread is the UI thread: it carries out the worker's view
    // calls until the worker has ended.
    void FinishWorker() {
        ui.ProcessUntil([this] { return !context->WorkerRunning(); });
        context->JoinWorker();
    }

    // Handles of the mouse that are open: the one the device link holds, if any.
    int OpenHandles() const { return mouse ? mouse->OpenHandleCount() : 0; }

    std::vector<std::pair<uint16_t, bool>> Finds() {
        std::lock_guard<std::mutex> lock(findMutex_);
        return finds_;
    }
    int FindCount(uint16_t productId) {
        int count = 0;
        for (const auto& f : Finds()) count += f.first == productId ? 1 : 0;
        return count;
    }
    std::vector<std::string> LogLines() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return logLines_;
    }
    // The messages of the log lines, without their time pieces.
    std::vector<std::string> LogMessages() {
        std::vector<std::string> messages;
        for (const std::string& line : LogLines()) {
            const size_t comma = line.rfind("],");
            messages.push_back(comma == std::string::npos ? line : line.substr(comma + 2));
        }
        return messages;
    }
    // The time from one screen's start to the next screen's start.
    uint64_t TimeBetweenScreens(int first, int second) {
        uint64_t from = 0;
        for (const auto& entry : view.ScreenTimes()) {
            if (entry.first == first) from = entry.second;
            if (entry.first == second) return entry.second - from;
        }
        return 0;
    }

    // Before the context, which uses it until it goes.
    FakeSystemServices system_;
    VirtualClock clock;
    QueueDispatcher ui;
    TimedView view;
    NoHidInterfaces noMouse;  // stands in until a mouse is plugged in
    std::unique_ptr<SimulatedMouse> mouse;
    std::unique_ptr<RecordingHid> hid;
    std::unique_ptr<UpdaterContext> context;

private:
    ScratchFolder folder_;
    std::mutex findMutex_;
    std::vector<std::pair<uint16_t, bool>> finds_;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

}  // namespace zeltar::test
