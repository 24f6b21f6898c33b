// The run on its own thread: the check and the write happen there while the
// test's thread, the UI thread, only carries out what they hand over and
// the user's presses; an end before the write stops the run at once and
// without another exchange with the mouse, an end after it waits for it.
#include <gtest/gtest.h>

#include "app/flow_fixture.h"
#include "app/update_run.h"
#include "device/commands.h"

namespace zeltar {
namespace {

using test::FlowTest;

class RunTest : public FlowTest {
protected:
    void PlugInMouse(uint16_t version, uint16_t versionAfterUpdate) {
        SimProfile profile;
        profile.modelCode = "R500";
        profile.version = version;
        profile.versionAfterUpdate = versionAfterUpdate;
        PlugIn(profile);
    }
    // The UI thread's loop until done() holds.
    void TurnUiUntil(const std::function<bool()>& done) { ui.ProcessUntil(done); }
    bool RequestedTheBootloader() const { return hid->SentCommand(kNormalReportId, kEnterBootloaderCommand.code); }
};

TEST_F(RunTest, TheOfferWaitsForOkAndTheWriteFollowsOnTheRunsThread) {
    WriteConfigAndPackage(0x0135);
    PlugInMouse(0x0134, 0x0135);
    MakeContext();
    ASSERT_TRUE(StartRun(*context));
    TurnUiUntil([this] { return view.LastScreen() == 5 && context->Screen().screen == ScreenId::Screen05; });
    EXPECT_TRUE(context->WorkerRunning()) << "the run waits for the user's answer";
    EXPECT_FALSE(RequestedTheBootloader());
    context->Press(ControlId::Ok);
    EXPECT_TRUE(context->WriteBegun());
    TurnUiUntil([this] { return !context->WorkerRunning(); });
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    EXPECT_EQ(context->versionAfterUpdate.load(), 0x0135);
    EXPECT_NE(context->Screen().message.find("the version of this package"), std::string::npos);
}

TEST_F(RunTest, CancelOnTheOfferEndsTheRunWithoutWriting) {
    WriteConfigAndPackage(0x0135);
    PlugInMouse(0x0134, 0x0135);
    MakeContext();
    ASSERT_TRUE(StartRun(*context));
    TurnUiUntil([this] { return view.LastScreen() == 5; });
    context->Press(ControlId::Cancel);
    EXPECT_TRUE(context->Ended());
    EXPECT_EQ(view.EndDialogCount(), 1);
    context->JoinWorker();
    EXPECT_FALSE(RequestedTheBootloader());
    EXPECT_FALSE(context->WriteBegun());
    EXPECT_EQ(OpenHandles(), 0);
}

// Closed the moment the bootloader is found: the run asks the mouse nothing
// more, not even its model code.
TEST_F(RunTest, AnEndBeforeTheWriteStopsTheRunWithoutAnotherExchange) {
    WriteConfigAndPackage(0x0135);
    SimProfile profile;
    profile.startInBootloader = true;
    PlugIn(profile);
    MakeContext();
    context->link.SetFindObserver([this](uint16_t productId, bool found) {
        if (productId == kBootloaderProductId && found) ui.RunOnUi([this] { context->RequestEndByUser(); });
    });
    ASSERT_TRUE(StartRun(*context));
    TurnUiUntil([this] { return !context->WorkerRunning(); });
    EXPECT_TRUE(context->Ended());
    EXPECT_TRUE(hid->Sent().empty());
    EXPECT_TRUE(view.Screens().empty());
    EXPECT_FALSE(context->WriteBegun());
    EXPECT_EQ(OpenHandles(), 0);
}

// Closed once OK was pressed: the update goes on to its end, announced.
TEST_F(RunTest, AnEndAfterOkWaitsForTheWrite) {
    WriteConfigAndPackage(0x0135);
    PlugInMouse(0x0134, 0x0135);
    MakeContext();
    ASSERT_TRUE(StartRun(*context));
    TurnUiUntil([this] { return view.LastScreen() == 5; });
    context->Press(ControlId::Ok);
    context->PressKey(Key::Escape, std::nullopt);
    EXPECT_FALSE(context->Ended());
    TurnUiUntil([this] { return context->Ended(); });
    EXPECT_EQ(view.Screens(), (std::vector<int>{5, 10, 7, 9}));
    EXPECT_TRUE(RequestedTheBootloader());
}

// Keys on the offer: nothing focused, Enter and Space write nothing.
TEST_F(RunTest, KeysWithoutAFocusedOkNeverWrite) {
    WriteConfigAndPackage(0x0135);
    PlugInMouse(0x0134, 0x0135);
    MakeContext();
    ASSERT_TRUE(StartRun(*context));
    TurnUiUntil([this] { return view.LastScreen() == 5; });
    EXPECT_EQ(context->PressKey(Key::Space, std::nullopt).kind, KeyDecision::Kind::Ignore);
    EXPECT_EQ(context->PressKey(Key::Space, ControlId::Cancel).kind, KeyDecision::Kind::Press);
    EXPECT_TRUE(context->Ended());
    context->JoinWorker();
    EXPECT_FALSE(RequestedTheBootloader());
}

}  // namespace
}  // namespace zeltar
