/*
 * Checks that the updater's events come out as one JSON object per line, stamped with the clock's
 * time, and that tracing changes nothing for the code being traced. The writer collects lines and
 * hands them to an in-memory file later, so a test either ends with an event that writes at once
 * or calls Flush before it compares the text. The clock, HID and view wrappers each sit between a
 * caller and an inner object: they note the call in the shared writer and pass it on. Files and
 * clocks are declared before the writers that refer to them, so they outlive them.
 */
#include "frontend/trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/trace_reader.h"
#include "support/recording_sleeper.h"
#include "support/recording_view.h"

namespace zeltar {
namespace {

// The trace file in memory; it refuses every write once full is set.
class StringFile : public AppendFile {
public:
    // A refused write leaves text as it was, so the tests can tell a lost line from a written one.
    bool Append(const std::string& bytes) override {
        if (full) return false;
        text += bytes;
        return true;
    }
    std::string text;
    bool full = false;
};

struct JsonCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(JsonString, EscapesWhatJsonNeedsAndKeepsValidUtf8) {
    const JsonCase cases[] = {
        {"plain", "3.08", "\"3.08\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line ends and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        {"other controls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"NUL inside", std::string("R5\0" "0", 4), "\"R5\\u00000\""},
        {"two-byte UTF-8", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"four-byte UTF-8", "\xF0\x9F\x96\xB1", "\"\xF0\x9F\x96\xB1\""},
        {"lone Latin-1 byte", "caf\xE9", "\"caf\\u00e9\""},
        {"cut sequence at the end", "ab\xC3", "\"ab\\u00c3\""},
        {"overlong form", "\xC0\xAF", "\"\\u00c0\\u00af\""},
        {"surrogate", "\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.input);
        EXPECT_EQ(out, c.expected) << c.name;
        // Whatever came in, the result reads back as one JSON string.
        test::TraceEvent event;
        // The parser takes a whole trace line, so the bare string is wrapped in an object first.
        std::string object = "{\"s\":" + out + "}";
        EXPECT_TRUE(test::ParseTraceLine(object, event)) << c.name;
    }
}

TEST(HexBytes, LowerCaseTwoDigitsPerByte) {
    const uint8_t bytes[] = {0x00, 0xAB, 0x5F, 0xFF};
    EXPECT_EQ(HexBytes(bytes, sizeof bytes), "00ab5fff");
    // A length of zero gives an empty string, even with a valid pointer.
    EXPECT_EQ(HexBytes(bytes, 0), "");
    std::string out = "x";
    // The appending form must keep what the string already holds, here the leading x.
    AppendHexBytes(out, bytes, sizeof bytes);
    EXPECT_EQ(out, "x00ab5fff");
}

TEST(TraceWriter, WritesEachEventAsOneLineWithItsFields) {
    StringFile out;
    VirtualClock clock;
    TraceWriter trace(out, clock);
    const uint8_t report[] = {0x60, 0x02, 0x00};

    trace.Screen(ScreenId::Screen05);
    // The time is taken when the event is noted: the screen line before this step has t 0, and the
    // lines after it have t 7.
    clock.Advance(7);
    trace.Text(ControlId::ConfiguredLabel, "3.08");
    trace.Text(ControlId::DeviceLabel, "3.07");
    trace.Text(ControlId::FileLabel, "3.08");
    // 101 is written as it came; the writer does not cut progress off at 100.
    trace.Progress(101);
    trace.LogLine("    [the fub firmware file name is:] \"x\"");
    trace.Wait(1500);
    trace.Find(0x1316, true);
    trace.Find(0x1315, false);
    trace.SetFeature(true, report, sizeof report);
    trace.GetFeature(false, report, sizeof report);
    trace.Message("trying to find");
    // Exit writes out the collected lines too, so the whole text can be compared without a Flush.
    trace.Exit(2);

    EXPECT_EQ(out.text,
              "{\"t\":0,\"event\":\"screen\",\"screen\":\"05\"}\n"
              "{\"t\":7,\"event\":\"text\",\"label\":\"configured\",\"text\":\"3.08\"}\n"
              "{\"t\":7,\"event\":\"text\",\"label\":\"device\",\"text\":\"3.07\"}\n"
              "{\"t\":7,\"event\":\"text\",\"label\":\"file\",\"text\":\"3.08\"}\n"
              "{\"t\":7,\"event\":\"progress\",\"value\":101}\n"
              "{\"t\":7,\"event\":\"log\",\"line\":\"    [the fub firmware file name is:] \\\"x\\\"\"}\n"
              "{\"t\":7,\"event\":\"wait\",\"ms\":1500}\n"
              "{\"t\":7,\"event\":\"find\",\"pid\":\"0x1316\",\"found\":true}\n"
              "{\"t\":7,\"event\":\"find\",\"pid\":\"0x1315\",\"found\":false}\n"
              "{\"t\":7,\"event\":\"set_feature\",\"ok\":true,\"data\":\"600200\"}\n"
              "{\"t\":7,\"event\":\"get_feature\",\"ok\":false,\"data\":\"600200\"}\n"
              "{\"t\":7,\"event\":\"message\",\"text\":\"trying to find\"}\n"
              "{\"t\":7,\"event\":\"exit\",\"code\":2}\n");
    EXPECT_TRUE(trace.Good());
}

TEST(TraceWriter, IsNoLongerGoodOnceAWriteFails) {
    StringFile out;
    VirtualClock clock;
    TraceWriter trace(out, clock);
    trace.Screen(ScreenId::Screen05);
    EXPECT_TRUE(trace.Good());
    out.full = true;
    trace.Progress(1);
    EXPECT_TRUE(trace.Good()) << "a collected line is not written yet";
    // Exit forces the write that Progress put off, so the failure shows only here.
    trace.Exit(1);
    EXPECT_FALSE(trace.Good());
    out.full = false;
    // The file accepts writes again, but one success must not hide the gap left by the earlier
    // failure.
    trace.Exit(1);
    EXPECT_FALSE(trace.Good()) << "a lost line stays lost";
}

TEST(TracingClock, RecordsTheWaitAtItsStartThenWaits) {
    StringFile out;
    VirtualClock clock;
    TraceWriter trace(out, clock);
    TracingClock tracing(clock, trace);

    // Each line carries the time before its own wait: the first starts at 0, the second at 70, and
    // the clock ends at 70 + 200 = 270. Noting a wait after it was over would give 70 and 270
    // instead.
    tracing.WaitMs(70);
    tracing.WaitMs(200);
    trace.Flush();

    EXPECT_EQ(clock.Waits(), (std::vector<uint32_t>{70, 200}));
    EXPECT_EQ(tracing.NowMs(), 270u);
    EXPECT_FALSE(tracing.Sleeps());
    EXPECT_EQ(out.text,
              "{\"t\":0,\"event\":\"wait\",\"ms\":70}\n"
              "{\"t\":70,\"event\":\"wait\",\"ms\":200}\n");
}

// A clock that sleeps for real, as far as the trace can tell; each wait
// notes what the file held when the sleep began.
class SleepingClock : public Clock {
public:
    // The file is held by reference and must outlive the clock, because WaitMs copies its text at
    // the moment of each wait.
    explicit SleepingClock(const StringFile& out) : out_(out) {}
    void WaitMs(uint32_t) override { seenAtSleep.push_back(out_.text); }
    void ContinueWaitMs(uint32_t ms) override { WaitMs(ms); }
    void NoteDeviceExchange() override {}
    void StopWaits() override {}
    // Time stands still here, so the lines written with this clock have t 0.
    uint64_t NowMs() override { return 0; }
    std::vector<std::string> seenAtSleep;

private:
    const StringFile& out_;
};

// The pause after a block counts from the mouse's answer: the note that a
// report was exchanged must pass through the trace to the real clock, or
// the time the answer took is taken off the pause.
TEST(TracingClock, PassesTheNoteOfAnExchangeOnSoTheNextPauseIsWhole) {
    test::RecordingSleeper sleeper;
    RealClock real(1.0, &sleeper);
    StringFile out;
    TraceWriter trace(out, real);
    TracingClock tracing(real, trace);

    tracing.WaitMs(60);
    // These 10 ms stand between the first pause and the note. If the wrapper dropped the note,
    // they would count towards the next pause and leave it about 60 ms long instead of 70.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the answer is read
    tracing.NoteDeviceExchange();
    const auto continued = std::chrono::steady_clock::now();
    tracing.ContinueWaitMs(70);

    // Only the lower bound is checked, since a sleeping thread may wake late.
    EXPECT_GE(std::chrono::steady_clock::now() - continued, std::chrono::milliseconds(70));
}

TEST(TraceWriter, CollectsBurstsAndHasEveryLineOutBeforeTheProgramSitsStill) {
    const uint8_t report[] = {0x51, 0x06};
    const std::string reportLines =
        "{\"t\":0,\"event\":\"set_feature\",\"ok\":true,\"data\":\"5106\"}\n"
        "{\"t\":0,\"event\":\"get_feature\",\"ok\":true,\"data\":\"5106\"}\n"
        "{\"t\":0,\"event\":\"progress\",\"value\":3}\n";
    // These three events are only collected. They come in quick succession during a flash, so a
    // write for each would be costly, and the checks below expect the file to stay empty after
    // them.
    auto burst = [&](TraceWriter& trace) {
        trace.SetFeature(true, report, sizeof report);
        trace.GetFeature(true, report, sizeof report);
        trace.Progress(3);
    };

    // Each event that the user may be left looking at writes everything.
    struct WritingEvent {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*emit)(TraceWriter&);
        std::string line;
    };
    const WritingEvent events[] = {
        {"screen", [](TraceWriter& t) { t.Screen(ScreenId::Screen02); }, "{\"t\":0,\"event\":\"screen\",\"screen\":\"02\"}\n"},
        {"text", [](TraceWriter& t) { t.Text(ControlId::FileLabel, "x"); },
         "{\"t\":0,\"event\":\"text\",\"label\":\"file\",\"text\":\"x\"}\n"},
        {"log", [](TraceWriter& t) { t.LogLine("x"); }, "{\"t\":0,\"event\":\"log\",\"line\":\"x\"}\n"},
        {"find", [](TraceWriter& t) { t.Find(0x1315, false); },
         "{\"t\":0,\"event\":\"find\",\"pid\":\"0x1315\",\"found\":false}\n"},
        {"message", [](TraceWriter& t) { t.Message("x"); }, "{\"t\":0,\"event\":\"message\",\"text\":\"x\"}\n"},
        {"exit", [](TraceWriter& t) { t.Exit(0); }, "{\"t\":0,\"event\":\"exit\",\"code\":0}\n"},
    };
    for (const auto& event : events) {
        // Each event gets a new file, clock and writer, so lines left from the event before cannot
        // pass for its own.
        StringFile out;
        VirtualClock clock;
        TraceWriter trace(out, clock);
        burst(trace);
        EXPECT_EQ(out.text, "") << event.name;
        event.emit(trace);
        // The collected lines come first and the event's own line last, so the order of events
        // survives the delay.
        EXPECT_EQ(out.text, reportLines + event.line) << event.name;
    }

    // A wait on a clock that sleeps: the lines are out before the sleep.
    StringFile out;
    SleepingClock sleeping(out);
    TraceWriter trace(out, sleeping);
    TracingClock tracing(sleeping, trace);
    burst(trace);
    tracing.WaitMs(20);
    // There is exactly one sleep, and by then the file holds the burst and the line of the wait
    // itself.
    EXPECT_EQ(sleeping.seenAtSleep, (std::vector<std::string>{reportLines + "{\"t\":0,\"event\":\"wait\",\"ms\":20}\n"}));

    // Lines still collected when the writer goes are written then.
    StringFile last;
    {
        // The writer lives in a block of its own so that its destructor runs before the text is
        // read.
        VirtualClock clock;
        TraceWriter ending(last, clock);
        burst(ending);
    }
    EXPECT_EQ(last.text, reportLines);
}

// A backend whose last error is whatever happened last on the system, as
// on Windows, where writing a file changes the thread's last-error value.
class FlakyBackend : public HidPlatform {
public:
    // LastError reads this field live, so anything that changes it between the failure and the
    // question loses the code.
    uint32_t systemError = 0;
    std::vector<std::string> ListInterfaces() override { return {"only"}; }
    HidHandle Open(const std::string&) override { return 3; }
    bool GetAttributes(HidHandle, uint16_t& v, uint16_t& p) override {
        v = 0x22D4, p = 0x1316;
        return true;
    }
    bool GetCollection(HidHandle, uint16_t& page, uint16_t& usage) override {
        page = 0xFF01, usage = 2;
        return true;
    }
    bool SetFeature(HidHandle, const uint8_t*, size_t) override {
        systemError = kErrorCrc;
        return false;
    }
    bool GetFeature(HidHandle, uint8_t* buffer, size_t length) override {
        // The answer differs from what the caller hands in, so the trace shows whether it recorded
        // the buffer before or after the read.
        for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(0xA0 + i);
        return true;
    }
    uint32_t LastError() override { return systemError; }
    void Close(HidHandle) override {}
    // True, so that a wrapper answering false by itself instead of asking the backend is noticed.
    bool SawAccessDenied() const override { return true; }
};

// A trace file that clears the backend's error whenever it is written to.
class ClobberingFile : public StringFile {
public:
    explicit ClobberingFile(FlakyBackend& backend) : backend_(backend) {}
    bool Append(const std::string& bytes) override {
        // The error is cleared before the bytes are stored, so each write that reaches this file
        // wipes it.
        backend_.systemError = 0;
        return StringFile::Append(bytes);
    }

private:
    FlakyBackend& backend_;
};

TEST(TracingHidPlatform, KeepsTheBackendsErrorAcrossTheTraceWrite) {
    FlakyBackend backend;
    ClobberingFile buffer(backend);
    VirtualClock clock;
    TraceWriter trace(buffer, clock);
    TracingHidPlatform tracing(backend, trace);

    // A report this long fills the trace's collection, so its line is
    // written within the call.
    std::vector<uint8_t> report(40000, 0x51);
    EXPECT_FALSE(tracing.SetFeature(3, report.data(), report.size()));
    // This proves that the write happened inside the call. Without it the next check would pass
    // even if the wrapper had saved nothing.
    EXPECT_EQ(backend.systemError, 0u) << "the trace write did clear the system's value";
    // The wrapper must have taken the code from the backend before it wrote the line, and it
    // answers with that copy.
    EXPECT_EQ(tracing.LastError(), kErrorCrc);
    EXPECT_TRUE(tracing.SawAccessDenied());

    uint8_t response[4] = {0x50, 0, 0, 0};
    EXPECT_TRUE(tracing.GetFeature(3, response, sizeof response));
    // The short line of the read is still collected, so it has to be flushed before the
    // comparison.
    trace.Flush();
    EXPECT_EQ(buffer.text, "{\"t\":0,\"event\":\"set_feature\",\"ok\":false,\"data\":\"" + HexBytes(report.data(), report.size()) +
                                "\"}\n"
                                "{\"t\":0,\"event\":\"get_feature\",\"ok\":true,\"data\":\"a0a1a2a3\"}\n");
}

TEST(TracingView, RecordsScreensTextsProgressAndMessageAndPassesEverythingOn) {
    StringFile out;
    VirtualClock clock;
    TraceWriter trace(out, clock);
    test::RecordingView inner;
    TracingView view(inner, trace);

    // Thirteen calls are made and the inner view must see thirteen, one for each. Only four leave
    // a line in the trace: the screen, the label text, the bar value and the message. Positions,
    // images, fonts and the bar's range are passed on without one.
    view.BeginScreen(ScreenId::Screen09);
    view.SetBackground(25);
    view.MoveControl(ControlId::DeviceLabel, 171, 77, 30, 11);
    view.ShowControl(ControlId::DeviceLabel, true);
    view.SetButtonImages(ControlId::Ok, {25, {316, 149, 374, 175}}, {26, {316, 149, 374, 175}},
                         {25, {316, 149, 374, 175}});
    view.SetLabelSlice(ControlId::DeviceLabel, {25, {171, 77, 201, 88}});
    view.SetLabelSkinFont(ControlId::DeviceLabel);
    view.SetLabelText(ControlId::DeviceLabel, "-.--");
    view.SetBarImages({28, {22, 105, 356, 122}}, {29, {22, 105, 356, 122}});
    view.SetBarRange(0, 100);
    view.SetBarValue(42);
    bool closed = false;
    // The trace keeps the message's text but not its caption. The callback must be handed on as
    // well, or closed would stay false.
    view.ShowMessage("Caption", "Text", [&closed] { closed = true; });
    view.EndDialog();

    EXPECT_TRUE(closed) << "the inner view's close reaches the caller";

    EXPECT_EQ(inner.Calls().size(), 13u);
    EXPECT_EQ(inner.Control(ControlId::DeviceLabel).text, "-.--");
    EXPECT_EQ(inner.BarValue(), 42);
    EXPECT_EQ(inner.EndDialogCount(), 1);
    trace.Flush();
    EXPECT_EQ(out.text,
              "{\"t\":0,\"event\":\"screen\",\"screen\":\"09\"}\n"
              "{\"t\":0,\"event\":\"text\",\"label\":\"device\",\"text\":\"-.--\"}\n"
              "{\"t\":0,\"event\":\"progress\",\"value\":42}\n"
              "{\"t\":0,\"event\":\"message\",\"text\":\"Text\"}\n");
}

}  // namespace
}  // namespace zeltar
