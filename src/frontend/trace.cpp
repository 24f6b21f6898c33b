/*
 * Records a run as JSON Lines. TraceWriter builds one object per event in collected_ and appends
 * the text to its file, at once for Flush events and in batches for Collect events. TracingClock,
 * TracingHidPlatform and TracingView each wrap an inner object, report to the writer and pass the
 * calls on. Waits, screens, texts, progress and messages are recorded before the inner call,
 * feature reports after it because their line holds its result. Wrappers may share a writer across
 * threads, since its mutex keeps each line whole.
 */
#include "frontend/trace.h"

#include <utility>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/utf8_text.h"

namespace zeltar {

namespace {

void AppendUnicodeEscape(std::string& out, unsigned char value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", value);
    out += escaped;
}

}  // namespace

// Appends text as a quoted JSON string. Quotes, backslashes and control characters are escaped, so
// a line break in the text cannot split the trace line; valid UTF-8 is copied unchanged.
void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            AppendUnicodeEscape(out, c);
            ++i;
        } else {
            const size_t start = i;
            uint32_t cp = 0;
            if (DecodeUtf8(text, i, cp)) {
                out.append(text, start, i - start);
            } else {
                AppendUnicodeEscape(out, c);  // one byte that is no UTF-8
            }
        }
    }
    out += '"';
}

namespace {

// "00" to "ff": both digits of each byte value at once.
struct HexPairs {
    char digits[256][2];
    HexPairs() {
        static const char kDigits[] = "0123456789abcdef";
        for (int value = 0; value < 256; ++value) {
            // The high four bits give the first digit and the low four the second: 0xA5 becomes
            // "a5".
            digits[value][0] = kDigits[value >> 4];
            digits[value][1] = kDigits[value & 0x0F];
        }
    }
};

// Filled during static initialisation, so AppendHexBytes must not be called from the initialisers
// of globals in other source files.
const HexPairs kHexPairs;

template <typename Integer>
void AppendNumber(std::string& out, Integer value) {
    // Enough for a 64-bit integer, which takes at most 20 characters with its sign. to_chars
    // writes no terminating zero, so result.ptr marks the end of the digits.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// ,"<field>": before the field's value.
void AppendFieldName(std::string& line, const char* field) {
    line += ",\"";
    line += field;
    line += "\":";
}

// Collected lines are written once they reach this size, so that a long run
// on virtual time holds little memory and writes in large pieces.
constexpr size_t kCollectLimit = 64 * 1024;

}  // namespace

// Grows out once and then fills in the digits in place, keeping what it already held: the bytes
// 0x05 0xA0 add "05a0". A length of 0 adds nothing.
void AppendHexBytes(std::string& out, const uint8_t* data, size_t length) {
    size_t at = out.size();
    out.resize(at + length * 2);
    char* digits = &out[at];
    for (size_t i = 0; i < length; ++i) {
        std::memcpy(digits + i * 2, kHexPairs.digits[data[i]], 2);
    }
}

std::string HexBytes(const uint8_t* data, size_t length) {
    std::string out;
    AppendHexBytes(out, data, length);
    return out;
}

const char* TraceLabelName(ControlId id) {
    switch (id) {
        case ControlId::ConfiguredLabel: return "configured";
        case ControlId::DeviceLabel: return "device";
        case ControlId::FileLabel: return "file";
        // Other controls have no name in the trace; their text events carry an empty label.
        default: return "";
    }
}

// Each field starts with a comma, so out must already hold an earlier field of the same object.
void AppendCauseFields(std::string& out, const FailureCause& cause) {
    AppendFieldName(out, "step");
    AppendJsonString(out, cause.step);
    // A negative block means that the failure belongs to no block, and the field is left out.
    if (cause.block >= 0) {
        AppendFieldName(out, "block");
        AppendNumber(out, cause.block);
    }
    AppendFieldName(out, "what");
    AppendJsonString(out, cause.what);
    AppendFieldName(out, "error");
    AppendJsonString(out, HidErrorName(cause.fault.error));
    // A number means something only together with its kind, so both fields are written or neither.
    if (cause.fault.numberKind != HidNumberKind::kNone) {
        AppendFieldName(out, "number_kind");
        AppendJsonString(out, HidNumberKindName(cause.fault.numberKind));
        AppendFieldName(out, "number");
        AppendNumber(out, cause.fault.number);
    }
    AppendFieldName(out, "tries");
    AppendNumber(out, cause.tries);
}

TraceWriter::TraceWriter(AppendFile& out, Clock& clock) : out_(out), clock_(clock) {}

// Writes the lines still collected, so the file behind out_ must outlive the writer.
TraceWriter::~TraceWriter() { Flush(); }

// Builds one whole line, such as {"t":1500,"event":"wait","ms":20}. The lock is held while
// appendFields runs, so that function must not call the writer again: the mutex is not recursive.
// Event and field names go out unescaped and must need no escaping.
template <typename AppendFields>
void TraceWriter::Emit(const char* event, Delivery delivery, AppendFields appendFields) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The time is taken under the lock so that "t" never goes backwards
    // between lines written by different threads.
    collected_ += "{\"t\":";
    AppendNumber(collected_, clock_.NowMs());
    collected_ += ",\"event\":\"";
    collected_ += event;
    collected_ += '"';
    appendFields(collected_);
    collected_ += "}\n";
    // A Flush event writes out everything collected before it as well, so the lines reach the file
    // in the order they were made.
    if (delivery == Delivery::Flush || collected_.size() >= kCollectLimit) WriteCollectedLocked();
}

template <typename Integer>
void TraceWriter::EmitNumber(const char* event, Delivery delivery, const char* field, Integer value) {
    Emit(event, delivery, [=](std::string& line) {
        AppendFieldName(line, field);
        AppendNumber(line, value);
    });
}

void TraceWriter::EmitText(const char* event, Delivery delivery, const char* field, const std::string& text) {
    Emit(event, delivery, [&](std::string& line) {
        AppendFieldName(line, field);
        AppendJsonString(line, text);
    });
}

// The caller holds mutex_.
void TraceWriter::WriteCollectedLocked() {
    if (collected_.empty()) return;
    // A failed append marks the trace as bad but does not stop the run. The text is dropped all
    // the same, so a file that keeps failing does not make collected_ grow without limit.
    if (!out_.Append(collected_)) good_ = false;
    collected_.clear();
}

void TraceWriter::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    WriteCollectedLocked();
}

bool TraceWriter::Good() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return good_;
}

void TraceWriter::Screen(ScreenId screen) {
    char digits[16];
    // The number is written as a string with at least two digits, so screen 5 appears as "05".
    std::snprintf(digits, sizeof digits, "%02d", ScreenNumber(screen));
    EmitText("screen", Delivery::Flush, "screen", digits);
}

void TraceWriter::Text(ControlId label, const std::string& text) {
    Emit("text", Delivery::Flush, [&](std::string& line) {
        AppendFieldName(line, "label");
        AppendJsonString(line, TraceLabelName(label));
        AppendFieldName(line, "text");
        AppendJsonString(line, text);
    });
}

// Collected rather than flushed, like waits and feature reports, so that frequent events do not
// each cost a file write.
void TraceWriter::Progress(int value) { EmitNumber("progress", Delivery::Collect, "value", value); }

void TraceWriter::LogLine(const std::string& text) { EmitText("log", Delivery::Flush, "line", text); }

void TraceWriter::Wait(uint32_t ms) { EmitNumber("wait", Delivery::Collect, "ms", ms); }

void TraceWriter::Find(uint16_t productId, bool found) {
    Emit("find", Delivery::Flush, [=](std::string& line) {
        char pid[16];
        // Written in hexadecimal with at least four digits: 0x1A becomes "0x001a".
        std::snprintf(pid, sizeof pid, "0x%04x", productId);
        AppendFieldName(line, "pid");
        AppendJsonString(line, pid);
        AppendFieldName(line, "found");
        AppendBool(line, found);
    });
}

namespace {
// The fields common to both feature events. Hex digits need no escaping, so the data is put
// between the quotes directly.
void AppendReport(std::string& line, bool ok, const uint8_t* data, size_t length) {
    AppendFieldName(line, "ok");
    AppendBool(line, ok);
    AppendFieldName(line, "data");
    line += '"';
    AppendHexBytes(line, data, length);
    line += '"';
}
}  // namespace

void TraceWriter::SetFeature(bool ok, const uint8_t* data, size_t length) {
    Emit("set_feature", Delivery::Collect, [=](std::string& line) { AppendReport(line, ok, data, length); });
}

// The data is what the buffer holds after the call, also when ok is false.
void TraceWriter::GetFeature(bool ok, const uint8_t* data, size_t length) {
    Emit("get_feature", Delivery::Collect, [=](std::string& line) { AppendReport(line, ok, data, length); });
}

void TraceWriter::Message(const std::string& text) { EmitText("message", Delivery::Flush, "text", text); }

void TraceWriter::Cause(const FailureCause& cause) {
    Emit("cause", Delivery::Flush, [&](std::string& line) { AppendCauseFields(line, cause); });
}

void TraceWriter::Exit(int code) { EmitNumber("exit", Delivery::Flush, "code", code); }

TracingClock::TracingClock(Clock& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}

// A wait is recorded before it starts; a sleeping clock's lines are
// written out first, so a run ended during a long wait loses none of them.
void TracingClock::RecordWait(uint32_t ms) {
    trace_.Wait(ms);
    if (inner_.Sleeps()) trace_.Flush();
}

void TracingClock::WaitMs(uint32_t ms) {
    RecordWait(ms);
    inner_.WaitMs(ms);
}

// Recorded with the same event as WaitMs, so the trace does not tell the two apart.
void TracingClock::ContinueWaitMs(uint32_t ms) {
    RecordWait(ms);
    inner_.ContinueWaitMs(ms);
}

void TracingClock::NoteDeviceExchange() { inner_.NoteDeviceExchange(); }

void TracingClock::StopWaits() { inner_.StopWaits(); }

uint64_t TracingClock::NowMs() { return inner_.NowMs(); }

bool TracingClock::Sleeps() const { return inner_.Sleeps(); }

namespace {
// Per thread, as the backends keep it.
thread_local uint32_t tracedLastError = 0;
// Being thread_local variables and not members, these two are shared by all TracingHidPlatform
// objects used on the same thread.
thread_local HidFault tracedLastFault;
}  // namespace

TracingHidPlatform::TracingHidPlatform(HidPlatform& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}

// Copies the inner platform's error right after a failed call and returns ok unchanged. SetFeature
// and GetFeature call it before they trace, so nothing the trace's own file write does can replace
// the error that LastError and LastFault report. A success leaves the previous error in place.
bool TracingHidPlatform::Keep(bool ok) {
    if (!ok) {
        tracedLastError = inner_.LastError();
        tracedLastFault = inner_.LastFault();
    }
    return ok;
}

// Does not go through Keep, so LastError and LastFault do not reflect this call.
std::vector<std::string> TracingHidPlatform::ListInterfaces() { return inner_.ListInterfaces(); }

HidHandle TracingHidPlatform::Open(const std::string& path) {
    HidHandle handle = inner_.Open(path);
    // Open reports failure through its handle, so the comparison supplies the flag that Keep
    // needs.
    Keep(handle != kNoHidHandle);
    return handle;
}

bool TracingHidPlatform::GetAttributes(HidHandle handle, uint16_t& vendorId, uint16_t& productId) {
    return Keep(inner_.GetAttributes(handle, vendorId, productId));
}

bool TracingHidPlatform::GetCollection(HidHandle handle, uint16_t& usagePage, uint16_t& usage) {
    return Keep(inner_.GetCollection(handle, usagePage, usage));
}

bool TracingHidPlatform::SetFeature(HidHandle handle, const uint8_t* buffer, size_t length) {
    bool ok = Keep(inner_.SetFeature(handle, buffer, length));
    trace_.SetFeature(ok, buffer, length);
    return ok;
}

bool TracingHidPlatform::GetFeature(HidHandle handle, uint8_t* buffer, size_t length) {
    bool ok = Keep(inner_.GetFeature(handle, buffer, length));
    trace_.GetFeature(ok, buffer, length);
    return ok;
}

uint32_t TracingHidPlatform::LastError() { return tracedLastError; }

HidFault TracingHidPlatform::LastFault() { return tracedLastFault; }

void TracingHidPlatform::Close(HidHandle handle) { inner_.Close(handle); }

bool TracingHidPlatform::SawAccessDenied() const { return inner_.SawAccessDenied(); }

std::vector<DeniedInterface> TracingHidPlatform::DeniedInterfaces() const { return inner_.DeniedInterfaces(); }

TracingView::TracingView(View& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}

// The event is flushed before the inner view starts the screen, so the trace names the screen even
// if the run ends while it is being built.
void TracingView::BeginScreen(ScreenId screen) {
    trace_.Screen(screen);
    inner_.BeginScreen(screen);
}

void TracingView::SetBackground(int slot) { inner_.SetBackground(slot); }

void TracingView::MoveControl(ControlId id, int x, int y, int width, int height) {
    inner_.MoveControl(id, x, y, width, height);
}

void TracingView::ShowControl(ControlId id, bool visible) { inner_.ShowControl(id, visible); }

void TracingView::SetButtonImages(ControlId id, const SkinPiece& normal, const SkinPiece& hover,
                                  const SkinPiece& pressed) {
    inner_.SetButtonImages(id, normal, hover, pressed);
}

void TracingView::SetLabelSlice(ControlId id, const SkinPiece& slice) { inner_.SetLabelSlice(id, slice); }

void TracingView::SetLabelSkinFont(ControlId id) { inner_.SetLabelSkinFont(id); }

void TracingView::SetLabelText(ControlId id, const std::string& text) {
    trace_.Text(id, text);
    inner_.SetLabelText(id, text);
}

void TracingView::SetBarImages(const SkinPiece& background, const SkinPiece& fill) {
    inner_.SetBarImages(background, fill);
}

void TracingView::SetBarRange(int minimum, int maximum) { inner_.SetBarRange(minimum, maximum); }

// The layouts never set the bar's value (screen 10 keeps it), so every value
// that reaches the bar comes from ShowProgress.
void TracingView::SetBarValue(int value) {
    trace_.Progress(value);
    inner_.SetBarValue(value);
}

void TracingView::PresentScreen(const ScreenModel& model) { inner_.PresentScreen(model); }

// Only the text is recorded, not the caption. The closed callback is handed on untouched, so its
// call leaves no event of its own here.
void TracingView::ShowMessage(const std::string& caption, const std::string& text, std::function<void()> closed) {
    trace_.Message(text);
    inner_.ShowMessage(caption, text, std::move(closed));
}

void TracingView::EndDialog() { inner_.EndDialog(); }

}  // namespace zeltar
