// A mouse that is there but that this user may not open: the start-up check
// says so at once and ends instead of searching for minutes, and a
// bootloader that alone may not be opened is told while the search goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "app/device_detection.h"
#include "app/flash_sequence.h"
#include "app/flow_fixture.h"
#include "app/not_permitted.h"

namespace zeltar {
namespace {

using test::FlowTest;
using test::RecordingHid;
using test::TimedView;

// The mouse behind a udev rule that leaves out some product ids: its nodes
// of those ids refuse this user, until the rule is fixed (Permit).
class DenyingHid : public HidPlatform {
public:
    DenyingHid(HidPlatform& inner, std::set<uint16_t> deniedIds) : inner_(inner), deniedIds_(std::move(deniedIds)) {}
    void Permit() {
        std::lock_guard<std::mutex> lock(mutex_);
        deniedIds_.clear();
    }

    std::vector<std::string> ListInterfaces() override {
        std::lock_guard<std::mutex> lock(mutex_);
        denied_.clear();
        return inner_.ListInterfaces();
    }
    HidHandle Open(const std::string& path) override {
        const HidHandle handle = inner_.Open(path);
        uint16_t vendorId = 0, productId = 0;
        std::lock_guard<std::mutex> lock(mutex_);
        refused_ = false;
        if (handle == kNoHidHandle || !inner_.GetAttributes(handle, vendorId, productId) ||
            deniedIds_.count(productId) == 0)
            return handle;
        inner_.Close(handle);
        denied_.push_back({path, productId, "root", "root", 0600});
        refused_ = true;
        return kNoHidHandle;
    }
    bool GetAttributes(HidHandle h, uint16_t& vid, uint16_t& pid) override { return inner_.GetAttributes(h, vid, pid); }
    bool GetCollection(HidHandle h, uint16_t& page, uint16_t& usage) override {
        return inner_.GetCollection(h, page, usage);
    }
    bool SetFeature(HidHandle h, const uint8_t* buffer, size_t length) override {
        return inner_.SetFeature(h, buffer, length);
    }
    bool GetFeature(HidHandle h, uint8_t* buffer, size_t length) override {
        return inner_.GetFeature(h, buffer, length);
    }
    uint32_t LastError() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return refused_ ? kErrorAccessDenied : inner_.LastError();
    }
    void Close(HidHandle h) override { inner_.Close(h); }
    bool SawAccessDenied() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return !denied_.empty();
    }
    std::vector<DeniedInterface> DeniedInterfaces() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return denied_;
    }

private:
    HidPlatform& inner_;
    mutable std::mutex mutex_;
    std::set<uint16_t> deniedIds_;
    std::vector<DeniedInterface> denied_;
    bool refused_ = false;
};

// Keeps every notice the window was given.
class NoticeView : public TimedView {
public:
    using TimedView::TimedView;
    // Each notice that comes, goes or moves.
    void PresentScreen(const ScreenModel& model) override {
        const Notice before = CurrentNotice();
        TimedView::PresentScreen(model);
        if (model.notice.text.empty() && before.text.empty()) return;
        if (model.notice.text == before.text && model.notice.area == before.area) return;
        std::lock_guard<std::mutex> lock(noticeMutex_);
        notices_.push_back(model.notice.text);
    }
    std::vector<std::string> Notices() const {
        std::lock_guard<std::mutex> lock(noticeMutex_);
        return notices_;
    }

private:
    mutable std::mutex noticeMutex_;
    std::vector<std::string> notices_;
};

class NotPermittedTest : public FlowTest {
protected:
    void PlugInDenying(std::set<uint16_t> deniedIds, bool startInBootloader = false) {
        SimProfile profile;
        profile.version = 307;
        profile.versionAfterUpdate = 308;
        profile.startInBootloader = startInBootloader;
        PlugIn(profile);
        denying = std::make_unique<DenyingHid>(*mouse, std::move(deniedIds));
        hid = std::make_unique<RecordingHid>(*denying);
    }

    std::unique_ptr<DenyingHid> denying;
};

// In either mode: the start-up check looks once, names the node and ends.
class NotPermittedInMode : public NotPermittedTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotPermittedInMode, EndsTheSearchAtOnceWithTheNodeNamed) {
    const bool inBootloader = GetParam();
    const uint16_t productId = inBootloader ? kBootloaderProductId : kNormalProductId;
    WriteConfigAndPackage(308);
    PlugInDenying({kNormalProductId, kBootloaderProductId}, inBootloader);
    MakeContext();
    context->settings.accessDeniedHelp = "install the rule";
    RunStartupCheck(*context);
    EXPECT_TRUE(context->inputs.mouseNotPermitted);
    EXPECT_EQ(view.Screens(), std::vector<int>{2});
    EXPECT_TRUE(clock.Waits().empty()) << "no search that could not succeed";
    EXPECT_EQ(FindCount(kBootloaderProductId), 0);
    // Every node of the mouse is named, then the help.
    char node[80];
    std::snprintf(node, sizeof node, " (product id %04x): owner root, group root, mode 0600\n", productId);
    const std::string expected = std::string(kBootloaderMessageCaption) + "|" + kNotPermittedLead + "\n  ";
    ASSERT_EQ(view.Messages().size(), 1u);
    const std::string message = view.Messages()[0];
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    EXPECT_NE(message.find(node), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.size() - 17), "\ninstall the rule") << message;
}

INSTANTIATE_TEST_SUITE_P(Modes, NotPermittedInMode, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Bootloader" : "Normal"); });

// A front end that prints its own notice (the terminal) gets no message.
TEST_F(NotPermittedTest, WithoutHelpTheCheckShowsNoMessage) {
    WriteConfigAndPackage(308);
    PlugInDenying({kNormalProductId});
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{2});
    EXPECT_TRUE(view.Messages().empty());
    EXPECT_EQ(FindCount(kBootloaderProductId), 0);
}

// A rule for the firmware's id alone: the bootloader cannot be opened once
// the mouse has entered it. The window says so at once, the search goes on,
// and a rule fixed in time completes the update.
TEST_F(NotPermittedTest, BootloaderThatMayNotBeOpenedIsToldAndWaitedFor) {
    WriteConfigAndPackage(308);
    PlugInDenying({kBootloaderProductId});
    NoticeView notices(clock);
    context = NewContext(notices);
    context->settings.accessDeniedHelp = "install the rule";
    RunStartupCheck(*context);
    ASSERT_EQ(notices.LastScreen(), 5);
    context->link.SetFindObserver([this](uint16_t productId, bool found) {
        // The user fixes the rule while the updater waits.
        if (productId == kBootloaderProductId && !found && context->link.LastFindFault().error == HidError::kAccessDenied)
            denying->Permit();
    });
    ConfirmUpdate(*context);
    FinishWorker();
    EXPECT_EQ(notices.Screens(), (std::vector<int>{5, 10, 7, 9}));
    EXPECT_EQ(notices.Notices(), (std::vector<std::string>{kBootloaderNotPermittedNotice, ""}));
}

}  // namespace
}  // namespace zeltar
