// Sleep and shutdown are held off from the enter-bootloader request (or the
// start of an at-once flash) until the write ends on screen 07 or 06, and
// at no other time.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/flash_sequence.h"
#include "app/flow_fixture.h"
#include "app/startup_check.h"
#include "app/write_hold.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"

namespace zeltar {
namespace {

using test::FlowTest;
using test::SentReport;

// What the mouse and the screen had seen when the hold was taken or let go.
struct HoldMoment {
    bool held;
    size_t reportsSent;
    std::vector<int> screens;
};

class WriteHoldTest : public FlowTest {
protected:
    // A mouse of model, at 3.07 (or in its bootloader), and a 3.08 package.
    void Arrange(const std::string& model, bool inBootloader, uint16_t mouseVersion = 307) {
        SimProfile profile;
        profile.modelCode = model;
        profile.version = mouseVersion;
        profile.versionAfterUpdate = 308;
        profile.startInBootloader = inBootloader;
        WriteConfigAndPackage(308, 6);
        PlugIn(profile);
        Sys().SetHoldObserver([this](bool held) {
            std::lock_guard<std::mutex> lock(momentsMutex_);
            moments_.push_back(HoldMoment{held, hid->Sent().size(), view.Screens()});
        });
    }

    std::vector<HoldMoment> Moments() {
        std::lock_guard<std::mutex> lock(momentsMutex_);
        return moments_;
    }

    // The report sent right after the hold was taken, and the last one sent
    // before it was let go; the screen shown at that moment.
    void ExpectHeldFrom(uint8_t firstCommand, uint8_t lastCommand, int lastScreenWhileHeld) {
        const std::vector<HoldMoment> moments = Moments();
        ASSERT_EQ(moments.size(), 2u);
        ASSERT_TRUE(moments[0].held);
        ASSERT_FALSE(moments[1].held);
        const std::vector<SentReport> sent = hid->Sent();
        ASSERT_LT(moments[0].reportsSent, sent.size());
        EXPECT_EQ(sent[moments[0].reportsSent].command, firstCommand);
        ASSERT_GT(moments[1].reportsSent, 0u);
        EXPECT_EQ(sent[moments[1].reportsSent - 1].command, lastCommand);
        EXPECT_EQ(moments[0].screens.back(), 10);
        EXPECT_EQ(moments[1].screens.back(), lastScreenWhileHeld);
    }

private:
    std::mutex momentsMutex_;
    std::vector<HoldMoment> moments_;
};

TEST_F(WriteHoldTest, UpdateHoldsFromTheBootloaderRequestUntilTheCompleteCommand) {
    Arrange("R500", false);
    RunCheck();
    ConfirmUpdate(*context);
    FinishWorker();
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    ExpectHeldFrom(kEnterBootloaderCommand.code, kBldrCompleteCommand.code, 10);
    EXPECT_EQ(Sys().HoldChanges(), (std::vector<bool>{true, false}));
}

TEST_F(WriteHoldTest, MouseInItsBootloaderIsHeldFromTheStartCommand) {
    Arrange("X700", true);
    RunCheck();
    FinishWorker();
    EXPECT_EQ(view.Screens(), (std::vector<int>{10, 7, 9}));
    ExpectHeldFrom(kBldrStartCommand.code, kBldrCompleteCommand.code, 10);
}

TEST_F(WriteHoldTest, FailureHalfWayLetsGoBeforeTheProblemScreen) {
    Arrange("R500", false);
    RunCheck();
    hid->FailSends(0x51, kWriteBlockCommand.code);
    ConfirmUpdate(*context);
    FinishWorker();
    EXPECT_EQ(view.LastScreen(), 6);
    ExpectHeldFrom(kEnterBootloaderCommand.code, kWriteBlockCommand.code, 10);
}

TEST_F(WriteHoldTest, FailedRequestLetsGoToo) {
    Arrange("R500", false);
    RunCheck();
    hid->FailSends(kNormalReportId, kEnterBootloaderCommand.code);
    ConfirmUpdate(*context);
    FinishWorker();
    EXPECT_EQ(view.LastScreen(), 6);
    ExpectHeldFrom(kEnterBootloaderCommand.code, kEnterBootloaderCommand.code, 10);
}

// Runs that write nothing take no hold: up to date, declined, a refused
// package (screen 01).
TEST_F(WriteHoldTest, RunsThatWriteNothingTakeNoHold) {
    struct Case {
        const char* what;
        uint16_t mouseVersion;
        bool decline;
        bool corruptPackage;
        int screen;
    };
    const Case cases[] = {
        {"up to date", 308, false, false, 3},
        {"declined", 307, true, false, 5},
        {"refused package", 307, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrange("R500", false, c.mouseVersion);
        if (c.corruptPackage) WriteFile("fw_3.08.bin", "not a package");
        RunCheck();
        EXPECT_EQ(view.LastScreen(), c.screen);
        if (c.decline) {
            CloseUpdater(*context);
        } else {
            ConfirmUpdate(*context);
        }
        FinishWorker();
        EXPECT_EQ(Sys().HoldChanges(), std::vector<bool>{});
        context.reset();
    }
}

TEST_F(WriteHoldTest, SystemWithoutAHoldLogsOneLineAndUpdatesAnyway) {
    Arrange("R500", false);
    Sys().RefuseHolds("no system bus");
    RunCheck();
    ConfirmUpdate(*context);
    FinishWorker();
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    int noted = 0;
    for (const std::string& message : LogMessages()) {
        noted += message == std::string(kNoHoldLogPrefix) + "no system bus" ? 1 : 0;
    }
    EXPECT_EQ(noted, 1);
    EXPECT_TRUE(view.Messages().empty());
}

}  // namespace
}  // namespace zeltar
