#pragma once
// The run trace: one JSON object per line, one line per event, in the order
// the events happen. Every object carries "t" (milliseconds since start on
// the clock in use) and "event". The core never writes the trace itself:
// decorators around the clock, the HID backend and the view, plus the
// device link's find observer and the log's line observer, produce the
// events, so a traced run takes exactly the same path as an untraced one.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/system_services.h"
#include "base/view.h"
#include "app/failure_cause.h"
#include "device/hid_platform.h"

namespace zeltar {

// Appends text as a JSON string literal (quotes included). Valid UTF-8 goes
// through unchanged; control characters, quotes and backslashes are escaped;
// a byte that is not part of valid UTF-8 (the log's 8-bit text) is taken as
// Latin-1 and written as \u00XX, so the output is always valid JSON.
void AppendJsonString(std::string& out, const std::string& text);

// Lower-case hex of the bytes, two digits each, no separators.
std::string HexBytes(const uint8_t* data, size_t length);
// The same, appended to out.
void AppendHexBytes(std::string& out, const uint8_t* data, size_t length);

// The fields of a failure's cause, each with its leading comma: "step",
// "block" (where there is one), "what", "error", "number_kind" and "number"
// (where there is one), "tries".
void AppendCauseFields(std::string& out, const FailureCause& cause);

// The trace's name of a version label: "configured", "device" or "file";
// empty for controls that are not labels.
const char* TraceLabelName(ControlId id);

// Lines are formatted into a buffer and reach the file whole. The lines of
// the events that come in bursts (feature reports, progress, waits) are
// collected; every other event writes them out with its own line,
// and so does a wait on a clock that really sleeps, before it sleeps. So
// the file holds every line whenever the program sits still (waiting, or
// asking the user) and ends with the last one, while a run on virtual time
// writes in a few large pieces.
class TraceWriter {
public:
    // Lines go to out (not owned, must outlive the writer); "t" comes from clock.
    TraceWriter(AppendFile& out, Clock& clock);
    // Writes what is still collected.
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void Screen(ScreenId screen);
    void Text(ControlId label, const std::string& text);
    void Progress(int value);
    void LogLine(const std::string& line);
    void Wait(uint32_t ms);
    void Find(uint16_t productId, bool found);
    void SetFeature(bool ok, const uint8_t* data, size_t length);
    void GetFeature(bool ok, const uint8_t* data, size_t length);
    void Message(const std::string& text);
    // Why the run failed, by AppendCauseFields.
    void Cause(const FailureCause& cause);
    // The last event of a run.
    void Exit(int code);

    // Writes the collected lines.
    void Flush();

    // False once a line could not be written completely (lines still
    // collected are not counted; Exit and Flush write them).
    bool Good() const;

private:
    enum class Delivery { Collect, Flush };

    // Appends {"t":..,"event":"<event>"<fields>} and a line end, where
    // appendFields appends the fields (each starting with a comma).
    template <typename AppendFields>
    void Emit(const char* event, Delivery delivery, AppendFields appendFields);
    // An event with one field, a number or a text.
    template <typename Integer>
    void EmitNumber(const char* event, Delivery delivery, const char* field, Integer value);
    void EmitText(const char* event, Delivery delivery, const char* field, const std::string& text);
    void WriteCollectedLocked();

    mutable std::mutex mutex_;
    AppendFile& out_;
    Clock& clock_;
    std::string collected_;
    bool good_ = true;
};

// Records each wait, then waits on the inner clock; the note of an
// exchange with the mouse reaches the inner clock untouched.
class TracingClock : public Clock {
public:
    TracingClock(Clock& inner, TraceWriter& trace);
    void WaitMs(uint32_t ms) override;
    void ContinueWaitMs(uint32_t ms) override;
    void NoteDeviceExchange() override;
    void StopWaits() override;
    uint64_t NowMs() override;
    bool Sleeps() const override;

private:
    void RecordWait(uint32_t ms);

    Clock& inner_;
    TraceWriter& trace_;
};

// Records every feature send and read with the whole buffer; everything
// else is passed through.
class TracingHidPlatform : public HidPlatform {
public:
    TracingHidPlatform(HidPlatform& inner, TraceWriter& trace);
    std::vector<std::string> ListInterfaces() override;
    HidHandle Open(const std::string& path) override;
    bool GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) override;
    bool GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) override;
    bool SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) override;
    bool GetFeature(HidHandle handle, uint8_t* buffer, size_t length) override;
    // The error and the fault of the last failed call on this thread, taken from the inner
    // backend right after that call, before the trace wrote anything (writing
    // a file may change the system's own last-error value).
    uint32_t LastError() override;
    HidFault LastFault() override;
    void Close(HidHandle handle) override;
    bool SawAccessDenied() const override;
    std::vector<DeniedInterface> DeniedInterfaces() const override;

private:
    // Passes a call's outcome through, keeping the inner error when it failed.
    bool Keep(bool ok);

    HidPlatform& inner_;
    TraceWriter& trace_;
};

// Records screen switches, label texts, progress and the message box, then
// hands every call to the inner view.
class TracingView : public View {
public:
    TracingView(View& inner, TraceWriter& trace);
    void BeginScreen(ScreenId screen) override;
    void SetBackground(int slot) override;
    void MoveControl(ControlId id, int x, int y, int width, int height) override;
    void ShowControl(ControlId id, bool visible) override;
    void SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                         const SkinPiece& pressed) override;
    void SetLabelSlice(ControlId id, const SkinPiece& slice) override;
    void SetLabelSkinFont(ControlId id) override;
    void SetLabelText(ControlId id, const std::string& text) override;
    void SetBarImages(const SkinPiece& background, const SkinPiece& fill) override;
    void SetBarRange(int minimum, int maximum) override;
    void SetBarValue(int value) override;
    void PresentScreen(const ScreenModel& model) override;
    void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) override;
    void EndDialog() override;

private:
    View& inner_;
    TraceWriter& trace_;
};

}  // namespace zeltar
