// The start-up check's decisions, through the core with the simulated mouse.
#include <gtest/gtest.h>

#include "app/device_detection.h"
#include "app/flow_fixture.h"

namespace zeltar {
namespace {

using test::FlowTest;

// The version after an update is set to the present one, because the tests using this helper stop
// before any flashing.
SimProfile Mouse(const std::string& modelCode, uint16_t version) {
    SimProfile profile;
    profile.modelCode = modelCode;
    profile.version = version;
    profile.versionAfterUpdate = version;
    return profile;
}

struct Decision {
    // This is also the suffix of the test's name, so it must be unique and made of letters and
    // digits.
    const char* what;
    std::string modelCode;
    uint16_t deviceVersion;
    uint16_t packageVersion;
    int screen;
    int32_t updateMode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Decision. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Decision& d, std::ostream* os) { *os << d.what; }

class StartupDecisions : public FlowTest, public ::testing::WithParamInterface<Decision> {};

TEST_P(StartupDecisions, ChooseTheScreenAndTheOffer) {
    const Decision& d = GetParam();
    WriteConfigAndPackage(d.packageVersion);
    PlugIn(Mouse(d.modelCode, d.deviceVersion));
    // The files and the mouse must be in place first, because the check reads them during this
    // call.
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{d.screen});
    EXPECT_EQ(context->updateMode, d.updateMode);
    EXPECT_FALSE(context->WorkerStarted());
    // A normal-mode mouse is found at the first search, without any wait.
    EXPECT_EQ(Finds().front(), (std::pair<uint16_t, bool>{kNormalProductId, true}));
    EXPECT_TRUE(view.Messages().empty());
}

// Equal versions lead to screen 3, a newer package to 5 and an older one to 4. Versions are plain
// integers, here partly in hex: 0x0134 is 308, shown as 3.08. The downgrade to 0x0133, or 307,
// uses an X700 because an R500 has a lower limit of 308 for packages. 0xFFFF against 0x0200 needs
// an unsigned comparison: as a signed 16-bit number it would be -1 and look like an update.
INSTANTIATE_TEST_SUITE_P(
    Flow, StartupDecisions,
    ::testing::Values(Decision{"UpToDate", "R500", 308, 308, 3, kUpdateModeNone},
                      Decision{"Update", "R500", 0x0134, 0x0135, 5, kUpdateModeUpdate},
                      Decision{"Downgrade", "X700", 0x0134, 0x0133, 4, kUpdateModeDowngrade},
                      Decision{"DowngradeFromTheHighestVersion", "X700", 0xFFFF, 0x0200, 4, kUpdateModeDowngrade},
                      Decision{"R500RefusesAPackageBelow308", "R500", 300, 307, 6, kUpdateModeNone},
                      Decision{"R500Takes308", "R500", 300, 308, 5, kUpdateModeUpdate},
                      Decision{"LetterCaseDoesNotTriggerTheRule", "r500", 300, 307, 5, kUpdateModeUpdate},
                      Decision{"OtherModelsTakeOldPackages", "X700", 300, 307, 5, kUpdateModeUpdate}),
    [](const ::testing::TestParamInfo<Decision>& info) { return std::string(info.param.what); });

TEST_F(FlowTest, UpToDateShowsBothVersionsAndOkEndsTheProgram) {
    WriteConfigAndPackage(308);
    PlugIn(Mouse("R500", 308));
    RunCheck();
    EXPECT_EQ(view.Control(ControlId::ConfiguredLabel).text, "3.08");
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "3.08");
    // The check leaves the mouse open after reading it. The handle is released when the program is
    // ended below, not by the check itself.
    EXPECT_EQ(OpenHandles(), 1);
    // With no update mode set, confirming ends the dialog instead of starting the worker.
    ConfirmUpdate(*context);
    EXPECT_EQ(view.EndDialogCount(), 1);
    EXPECT_EQ(OpenHandles(), 0);
    EXPECT_FALSE(context->WorkerStarted());
}

TEST_F(FlowTest, CancelOnAnOfferEndsWithoutFlashing) {
    WriteConfigAndPackage(0x0135);
    PlugIn(Mouse("R500", 0x0134));
    RunCheck();
    EXPECT_EQ(view.Control(ControlId::DeviceLabel).text, "3.08");
    EXPECT_EQ(view.Control(ControlId::FileLabel).text, "3.09");
    CloseUpdater(*context);
    EXPECT_EQ(view.EndDialogCount(), 1);
    EXPECT_FALSE(context->WorkerStarted());
    // The worker not having started is one half. This also shows that the mouse was not told to
    // leave its normal mode.
    EXPECT_FALSE(hid->SentCommand(kNormalReportId, kEnterBootloaderCommand.code));
}

// The model code serves the rule about old packages, so a failed query is no reason to stop. The
// text stays empty and the versions alone decide: 308 against 309 gives the update offer.
TEST_F(FlowTest, ModelCodeQueryFailureGoesOnWithAnEmptyModelCode) {
    WriteConfigAndPackage(0x0135);
    SimProfile profile = Mouse("R500", 0x0134);
    profile.modelCodeStatus = 2;
    PlugIn(profile);
    RunCheck();
    EXPECT_EQ(context->inputs.modelCodeText, "");
    EXPECT_EQ(view.Screens(), std::vector<int>{5});
    EXPECT_EQ(context->updateMode, kUpdateModeUpdate);
}

// Without the device version there is nothing to compare, so this failure ends in screen 6 where a
// failed model code query does not. The handle must already be closed when the check returns, and
// Ok must still end the program.
TEST_F(FlowTest, VersionQueryFailureShowsTheProblemScreenAndClosesTheMouse) {
    WriteConfigAndPackage(0x0135);
    SimProfile profile = Mouse("R500", 0x0134);
    profile.versionStatus = 2;
    PlugIn(profile);
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{6});
    EXPECT_EQ(context->updateMode, kUpdateModeNone);
    EXPECT_EQ(context->inputs.deviceVersionText, "");
    EXPECT_EQ(OpenHandles(), 0);
    ConfirmUpdate(*context);
    EXPECT_EQ(view.EndDialogCount(), 1);
}

TEST_F(FlowTest, NoMouseWaitsTwoQuickPassesTheMessageAndThePatientPhase) {
    WriteConfigAndPackage(308);
    SimProfile profile;
    profile.present = false;
    PlugIn(profile);
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{2});
    // The expected waits are built in the order in which they occur: two quick ones, then one for
    // each patient attempt. Comparing the list checks the order as well as the sum, 2 x 1500 + 301
    // x 1000 = 304000 ms.
    std::vector<uint32_t> expected(2, kQuickBootloaderSearch.waitMs);
    expected.insert(expected.end(), kPatientBootloaderSearch.attempts, kPatientBootloaderSearch.waitMs);
    EXPECT_EQ(clock.Waits(), expected);
    EXPECT_EQ(clock.TotalWaitMs(), 2u * 1500u + 301u * 1000u);
    // The normal mode first, 2 quick bootloader searches, then 301 attempts
    // that each look for the bootloader and for the normal mode.
    EXPECT_EQ(FindCount(kNormalProductId), 1 + 301);
    EXPECT_EQ(FindCount(kBootloaderProductId), 2 + 301);
    // The message comes after the two quick waits and before the rest.
    EXPECT_EQ(view.WaitsBeforeMessage(), std::vector<size_t>{2});
    EXPECT_EQ(view.Messages(),
              std::vector<std::string>{std::string(kBootloaderMessageCaption) + "|" + kBootloaderMessageText});
    EXPECT_EQ(OpenHandles(), 0);
}

// A mouse plugged in in its normal mode while the long search goes on is
// found, and the run goes on as if it had been there at the start.
TEST_F(FlowTest, AMousePluggedInDuringThePatientSearchReachesTheOffer) {
    WriteConfigAndPackage(0x0135);
    SimProfile profile = Mouse("R500", 0x0134);
    // The delay outlasts the two quick waits, 3000 ms together, so the message has been shown once
    // before the mouse appears in the patient phase.
    profile.plugInDelayMs = 20000;
    PlugIn(profile);
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{5});
    EXPECT_EQ(context->inputs.deviceModeFound, kDeviceModeNormal);
    EXPECT_EQ(context->updateMode, kUpdateModeUpdate);
    EXPECT_EQ(view.Messages().size(), 1u);
    // Found at the first attempt after the mouse came, without a wait more.
    EXPECT_LE(clock.TotalWaitMs(), 20000u + 1000u);
    // The waiting state must be cleared once the mouse is found, or the offer would still count as
    // a search.
    EXPECT_FALSE(context->Waiting());
}

// The windows show screen 02 during the patient search and end the run when
// closed there: the search stops at once, and no screen follows.
TEST_F(FlowTest, AnEndDuringThePatientSearchStopsItAndShowsNoScreen) {
    WriteConfigAndPackage(308);
    SimProfile profile;
    profile.present = false;
    PlugIn(profile);
    MakeContext();
    constexpr int kClosedAtSearch = 10;
    int bootloaderSearches = 0;
    // The observer is set between creating the context and running the check, which is why this
    // test does not use RunCheck. It counts bootloader searches alone, since a patient attempt
    // also looks for the normal mode, and asks for the end once, at the tenth: two quick searches
    // and eight patient ones.
    context->link.SetFindObserver([this, &bootloaderSearches](uint16_t productId, bool) {
        if (productId == kBootloaderProductId && ++bootloaderSearches == kClosedAtSearch) {
            context->RequestEndByUser();
        }
    });
    RunStartupCheck(*context);
    EXPECT_TRUE(context->Ended());
    EXPECT_EQ(bootloaderSearches, kClosedAtSearch);
    // The wait after the last search, then nothing.
    EXPECT_EQ(clock.Waits().size(), static_cast<size_t>(kClosedAtSearch));
    EXPECT_TRUE(view.Screens().empty());
    // Ending has to close the dialog exactly once, even though the request came from inside the
    // running search.
    EXPECT_EQ(view.EndDialogCount(), 1);
    EXPECT_EQ(OpenHandles(), 0);
}

TEST_F(FlowTest, ConfigurationSoftwareRunningReadsNothingAndTouchesNoDevice) {
    WriteConfigAndPackage(0x0135);
    PlugIn(Mouse("R500", 0x0134));
    Sys().AddWindow("ZELTAR Software");
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{11});
    // The window is looked for once, before anything else. The empty find list, log and configured
    // version show that the check stopped there, although a valid configuration, package and mouse
    // were all present.
    EXPECT_EQ(Sys().WindowQueries(), std::vector<std::string>{"ZELTAR Software"});
    EXPECT_TRUE(Finds().empty());
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(context->inputs.configuredVersion, "");
}

TEST_F(FlowTest, MissingConfigShowsScreen01WithoutAnyDeviceSearch) {
    // The package is there and the configuration is not, so the stop comes from the configuration
    // alone. It is read before the first search, hence no finds and no waits.
    WritePackage(0x0135, 4);
    PlugIn(Mouse("R500", 0x0134));
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{1});
    EXPECT_TRUE(Finds().empty());
    EXPECT_TRUE(clock.Waits().empty());
}

TEST_F(FlowTest, MissingPackageShowsScreen01AfterTheMouseWasRead) {
    WriteConfig();
    PlugIn(Mouse("R500", 0x0134));
    RunCheck();
    EXPECT_EQ(view.Screens(), std::vector<int>{1});
    // The version is filled in, which shows that the mouse is read before the package. The screen
    // is the same as for a missing configuration, so this text tells the two cases apart.
    EXPECT_EQ(context->inputs.deviceVersionText, "3.08");
    EXPECT_EQ(context->updateMode, kUpdateModeNone);
}

}  // namespace
}  // namespace zeltar
