// The uhid mouse's timing of the waits the updater owes it: a sequence of
// reports on the mouse's clock, each either within its waits or with one
// wait cut short by a millisecond.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/flash_sequence.h"
#include "device/bootloader_commands.h"
#include "device/commands.h"
#include "mandated_waits.h"

namespace zeltar {
namespace {

// One thing the mouse sees: the bootloader's devices shown, a request (its
// command and block number), or a read and its answer, at a time.
struct Event {
    enum Kind { kBootloaderShown, kNormalRequest, kRequest, kRead } kind;
    uint64_t atMs;
    uint8_t command = 0;
    uint8_t blockNumber = 0;
};

Event Shown(uint64_t at) { return {Event::kBootloaderShown, at}; }
Event NormalRequest(uint64_t at, uint8_t command) { return {Event::kNormalRequest, at, command}; }
Event Request(uint64_t at, uint8_t command, uint8_t number = 0) { return {Event::kRequest, at, command, number}; }
Event Read(uint64_t at) { return {Event::kRead, at}; }

// Feeds the events in; every short wait described, in order.
std::vector<std::string> ShortWaits(const std::vector<Event>& events, int* timed = nullptr) {
    MandatedWaits waits;
    std::vector<std::string> found;
    for (const Event& e : events) {
        std::optional<ShortWait> wait;
        if (e.kind == Event::kBootloaderShown) {
            waits.ModeShown(true, e.atMs);
        } else if (e.kind == Event::kRead) {
            wait = waits.Read(e.atMs);
            waits.Answered(e.atMs);
        } else {
            const uint8_t report[3] = {0x80, e.command, e.blockNumber};
            wait = waits.Request(report, sizeof report, e.kind == Event::kRequest, e.atMs);
        }
        if (wait) found.push_back(Describe(*wait));
    }
    if (timed) *timed = waits.Timed();
    return found;
}

constexpr uint8_t kWrite = kWriteBlockCommand.code;
constexpr uint8_t kReadBack = kReadBlockCommand.code;
constexpr uint64_t kWriteWait = kWriteBlockCommand.waitMs;
constexpr uint64_t kReadWait = kReadBlockCommand.waitMs;

// An enter-bootloader run of two blocks, the first read back, every wait
// exactly as long as it must be, with one of them made 1 ms shorter.
struct Case {
    const char* name;
    int shortened;  // index of the event that comes 1 ms early, -1 for none
    const char* expected;
};

std::vector<Event> ExactRun(int shortened) {
    std::vector<Event> events;
    uint64_t t = 1000;
    auto at = [&](uint64_t after) {
        t += after;
        return t - (static_cast<int>(events.size()) == shortened ? 1 : 0);
    };
    events.push_back(NormalRequest(at(0), kEnterBootloaderCommand.code));
    events.push_back(Read(at(kEnterBootloaderCommand.waitMs)));
    events.push_back(Shown(at(500)));
    events.push_back(Request(at(kBootloaderSettleMs), kEchoCommand.code));
    events.push_back(Read(at(kEchoCommand.waitMs)));
    events.push_back(Request(at(0), kBldrInfoCommand.code));
    events.push_back(Read(at(kBldrInfoCommand.waitMs)));
    events.push_back(Request(at(kChecksToStartWaitMs), kBldrStartCommand.code));
    events.push_back(Read(at(kBldrStartCommand.waitMs)));
    events.push_back(Request(at(0), kWrite, 20));                                  // 9
    events.push_back(Read(at(kWriteWait)));                                        // 10
    events.push_back(Request(at(0), kReadBack, 20));                               // 11
    events.push_back(Read(at(kReadWait)));                                         // 12
    events.push_back(Request(at(kConfirmWaitMs + kAfterBlockWaitMs), kWrite, 21)); // 13
    events.push_back(Read(at(kWriteWait)));                                        // 14
    events.push_back(Request(at(kAfterBlockWaitMs + kBeforeCompleteWaitMs), kBldrCompleteCommand.code));  // 15
    events.push_back(Read(at(kBldrCompleteCommand.waitMs)));                      // 16
    events.push_back(NormalRequest(at(kCompletedScreenMs), kFirmwareVersionCommand.code));  // 17
    events.push_back(Read(at(kFirmwareVersionCommand.waitMs)));                   // 18
    return events;
}

class ExactWaits : public ::testing::TestWithParam<Case> {};

TEST_P(ExactWaits, OnlyTheShortenedOneIsShort) {
    const Case& c = GetParam();
    const std::vector<std::string> found = ShortWaits(ExactRun(c.shortened));
    if (c.expected == nullptr) {
        EXPECT_EQ(found, std::vector<std::string>{});
    } else {
        EXPECT_EQ(found, std::vector<std::string>{c.expected});
    }
}

INSTANTIATE_TEST_SUITE_P(
    UhidMouse, ExactWaits,
    ::testing::Values(
        Case{"NoneShort", -1, nullptr},
        Case{"EnterBootloader", 1, "short wait: the wait after the enter-bootloader request, before the first block: "
                                   "49 ms, at least 50 ms"},
        Case{"Settling", 3, "short wait: the bootloader's settling before the echo, before the first block: "
                            "9999 ms, at least 10000 ms"},
        Case{"ChecksToStart", 7, "short wait: the pause between the checks and start, before the first block: "
                                 "999 ms, at least 1000 ms"},
        Case{"BlockWrite", 10, "short wait: the wait after a block's write, block 0: 59 ms, at least 60 ms"},
        Case{"ReadBack", 12, "short wait: the wait after a block's read-back request, block 0: 19 ms, at least 20 ms"},
        Case{"AfterConfirmedBlock", 13, "short wait: the pause after a block, block 0: 99 ms, at least 100 ms"},
        Case{"BeforeComplete", 15, "short wait: the pause before complete, block 1: 269 ms, at least 270 ms"},
        Case{"Screen07", 17, "short wait: the time on screen 07, block 1: 5999 ms, at least 6000 ms"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The fault this catches: a block not read back followed by the next one
// after 59 ms of the mouse's time.
TEST(MandatedWaits, UnconfirmedBlockFollowedTooSoonIsShort) {
    const std::vector<Event> events = {
        Request(0, kWrite, 108), Read(kWriteWait), Request(kWriteWait + 59, kWrite, 109), Read(kWriteWait + 59 + 60),
        Request(kWriteWait + 59 + 60 + 70, kWrite, 110)};
    EXPECT_EQ(ShortWaits(events),
              std::vector<std::string>{"short wait: the pause after a block, block 88: 59 ms, at least 70 ms"});
}

// A block read back with another sum is written again at once; the next
// block then owes only the pause after a write.
TEST(MandatedWaits, RewriteFollowsAtOnceAndThePauseCountsFromItsAnswer) {
    int timed = 0;
    const std::vector<Event> events = {Request(0, kWrite, 20),   Read(60),  Request(60, kReadBack, 20),
                                       Read(80),                 Request(80, kWrite, 20), Read(140),
                                       Request(210, kWrite, 21), Read(270)};
    EXPECT_EQ(ShortWaits(events, &timed), std::vector<std::string>{});
    EXPECT_EQ(timed, 5);  // four command waits and one pause after a block
}

// Busy answers are read again; only the first read after a request ends
// its wait, and the block's pause counts from the last answer.
TEST(MandatedWaits, BusyReadsEndNoWaitAndThePauseCountsFromTheLastAnswer) {
    const std::vector<Event> events = {Request(0, kWrite, 20), Read(60), Read(60), Read(160),
                                       Request(229, kWrite, 21)};
    EXPECT_EQ(ShortWaits(events),
              std::vector<std::string>{"short wait: the pause after a block, block 0: 69 ms, at least 70 ms"});
}

}  // namespace
}  // namespace zeltar
