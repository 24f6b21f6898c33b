// Finding the mouse at start-up: the order of the searches, their waits and
// the message, with the simulated mouse changing modes on the virtual clock.
#include <gtest/gtest.h>

#include "app/device_detection.h"
#include "device/bootloader_commands.h"
#include "app/flow_fixture.h"

namespace zeltar {
namespace {

using test::FlowTest;

// How the mouse stands when the search begins.
enum class Start {
    Normal,                 // running its application firmware
    Bootloader,             // waiting in its bootloader
    EnteringBootloader,     // restarting into its bootloader, there after delayMs
    LeavingBootloader,      // restarting into normal mode, there after delayMs
};

struct DetectionCase {
    const char* name;
    Start start;
    int32_t delayMs;
    int result;
    int deviceMode;
    std::vector<uint32_t> waits;
    int normalSearches;
    int bootloaderSearches;
    bool message;
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint32_t> NoMouseWaits() {
    std::vector<uint32_t> waits(kQuickBootloaderSearch.attempts, kQuickBootloaderSearch.waitMs);
    waits.insert(waits.end(), kPatientBootloaderSearch.attempts, kPatientBootloaderSearch.waitMs);
    return waits;
}

class DetectionTest : public FlowTest, public ::testing::WithParamInterface<DetectionCase> {
protected:
    // Puts the simulated mouse into the case's state through its own
    // commands on a link of its own, then forgets what that cost.
    void Arrange(const DetectionCase& c) {
        SimProfile profile;
        profile.startInBootloader = c.start == Start::Bootloader || c.start == Start::LeavingBootloader;
        profile.bootloaderDelayMs = c.delayMs;
        profile.rebootDelayMs = c.delayMs;
        PlugIn(profile);
        DeviceLink link(*hid, clock);
        const ReportIdPair ids = ReportIdPairFor(profile.modelCode);
        if (c.start == Start::EnteringBootloader) {
            ASSERT_EQ(link.FindHidDevice(kNormalProductId), 1);
            ASSERT_TRUE(SendBlRequest(link).Done());
        } else if (c.start == Start::LeavingBootloader) {
            ASSERT_EQ(link.FindHidDevice(kBootloaderProductId), 1);
            ASSERT_TRUE(SendBldrStart(link, 0, 0, ids).Done());
            ASSERT_TRUE(SendBldrComplete(link, ids).Done());
        }
        clock.ClearWaits();
        findsBefore_ = Finds().size();
    }

    int Searches(uint16_t productId) {
        const auto finds = Finds();
        int count = 0;
        for (size_t i = findsBefore_; i < finds.size(); ++i) count += finds[i].first == productId ? 1 : 0;
        return count;
    }

private:
    size_t findsBefore_ = 0;
};

TEST_P(DetectionTest, SearchesWaitsAndMessage) {
    const DetectionCase& c = GetParam();
    Arrange(c);
    context = NewContext(view);
    int deviceMode = -1;
    EXPECT_EQ(LocateDevice(*context, deviceMode), c.result);
    EXPECT_EQ(deviceMode, c.deviceMode);
    EXPECT_EQ(clock.Waits(), c.waits);
    EXPECT_EQ(Searches(kNormalProductId), c.normalSearches);
    EXPECT_EQ(Searches(kBootloaderProductId), c.bootloaderSearches);
    EXPECT_EQ(view.Messages().size(), c.message ? 1u : 0u);
    if (c.message) {
        // After the two quick passes and their waits, before the patient phase.
        EXPECT_EQ(view.WaitsBeforeMessage(), std::vector<size_t>{2});
    }
    EXPECT_EQ(OpenHandles(), c.result == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flow, DetectionTest,
    ::testing::Values(
        DetectionCase{"NormalModeAtTheFirstSearch", Start::Normal, 0, 1, kDeviceModeNormal, {}, 1, 0, false},
        DetectionCase{"BootloaderAtTheFirstQuickPass", Start::Bootloader, 0, 1, kDeviceModeBootloader, {}, 1, 1,
                      false},
        DetectionCase{"BootloaderAtTheSecondQuickPass", Start::EnteringBootloader, 1000, 1, kDeviceModeBootloader,
                      {1500}, 1, 2, false},
        // Up at 5 s: the patient attempts at 3 s and 4 s miss it (and the
        // normal mode), the one at 5 s finds it.
        DetectionCase{"BootloaderDuringThePatientPhase", Start::EnteringBootloader, 5000, 1, kDeviceModeBootloader,
                      {1500, 1500, 1000, 1000}, 3, 5, true},
        // Back in normal mode at 2 s: the quick passes look for the
        // bootloader only; the first patient attempt finds the normal mode.
        DetectionCase{"NormalModeBackDuringThePatientPhaseIsFound", Start::LeavingBootloader, 2000, 1,
                      kDeviceModeNormal, {1500, 1500}, 2, 3, true},
        DetectionCase{"NoMouseAtAll", Start::LeavingBootloader, 400000, 0, kDeviceModeNone, NoMouseWaits(), 1 + 301,
                      2 + 301, true}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltar
