/*
 * Turns the trace of a clean update into numbered exchanges and crosses them with the fault kinds
 * to make the campaign's cases. ExchangesOfTrace describes each send from its bytes and gives each
 * answer the meaning of the send before it. CasesOf then asks each kind for its profile lines at
 * each sampled exchange, and empty text drops that pair. A case holds pointers to its family and
 * its kind, so both must outlive it, as the static lists here do.
 */
#include "campaign/campaign_cases.h"

#include <cstdint>
#include <cstdlib>

#include "device/commands.h"
#include "support/trace_reader.h"

namespace zeltar::campaign {

namespace {

constexpr uint32_t kRetryableError = 23;   // ERROR_CRC: the transport asks again
constexpr uint32_t kFinalError = 31;       // ERROR_GEN_FAILURE: the transport gives up at once
constexpr int kSendAttempts = 4;           // a send and its three retries
constexpr int kReadAttempts = 5;           // a read and its four retries
constexpr int kShortAnswerLength = 8;
constexpr int kWrongStatus = 5;
constexpr int kRestartAfterPowerLossMs = 2000;

// Each line carries its own line end, so the fault texts below are built by plain joining.
std::string Line(const std::string& key, long long value) { return key + " = " + std::to_string(value) + "\n"; }

// The counted faults wait for the exchange.
std::string Armed(const Exchange& e, const std::string& lines) { return Line("FaultsFromExchange", e.number) + lines; }

// A send numbered 7 with code 23 and count 4 gives "FaultsFromExchange = 7", "SendError = 23" and
// "SendErrorCount = 4", one to a line.
std::string ErrorAt(const Exchange& e, uint32_t code, int count) {
    const std::string side = e.direction == Direction::Send ? "Send" : "Read";
    return Armed(e, Line(side + "Error", code) + Line(side + "ErrorCount", count));
}

// Empty text tells CasesOf that the fault cannot strike, so a send gets no case from the kinds
// that go through here.
std::string ReadsOnly(const Exchange& e, const std::string& lines) {
    return e.direction == Direction::Read ? lines : std::string();
}

std::string NoAnswer(const Exchange& e) {
    return Armed(e, Line(e.direction == Direction::Send ? "UnansweredSends" : "UnansweredReads", 1));
}
std::string RetryableOnce(const Exchange& e) { return ErrorAt(e, kRetryableError, 1); }
// The count covers the first attempt and all retries of that direction, 4 for a send and 5 for a
// read, so no attempt is left to succeed.
std::string RetryableEveryAttempt(const Exchange& e) {
    return ErrorAt(e, kRetryableError, e.direction == Direction::Send ? kSendAttempts : kReadAttempts);
}
std::string FinalError(const Exchange& e) { return ErrorAt(e, kFinalError, 1); }
// The key itself names the exchange, so unlike the counted faults this one needs no
// FaultsFromExchange line. The same holds for BusyFromExchange and PowerLossAtExchange.
std::string Unplugged(const Exchange& e) { return Line("UnplugAtExchange", e.number); }
std::string BusyForEver(const Exchange& e) { return ReadsOnly(e, Line("BusyFromExchange", e.number)); }
std::string ShortAnswer(const Exchange& e) {
    return ReadsOnly(e, Armed(e, Line("ShortReplyLength", kShortAnswerLength)));
}
std::string BadStatus(const Exchange& e) { return ReadsOnly(e, Armed(e, Line("WrongStatus", kWrongStatus))); }
std::string WrongEcho(const Exchange& e) { return e.answersEcho ? Line("EchoCorrupt", 1) : std::string(); }
// The fault is tied to a block number, not to an exchange number. Block 0 is a real block, so only
// a negative number means that the answer is no read-back.
std::string WrongReadBackSum(const Exchange& e) {
    return e.readBackBlock >= 0 ? Line("ReadbackMismatch", e.readBackBlock) : std::string();
}
// Without a mismatch there is nothing to rewrite, so the empty text is passed on and the refused
// rewrite is never set alone.
std::string WrongReadBackSumRewritesRefused(const Exchange& e) {
    const std::string mismatch = WrongReadBackSum(e);
    return mismatch.empty() ? mismatch : mismatch + Line("RewriteStatus", kWrongStatus);
}
std::string PowerLoss(const Exchange& e) { return Line("PowerLossAtExchange", e.number); }

// A byte is two hex digits: index 2 reads characters 4 and 5 and needs a text of at least 6. Past
// the end it gives 0, which keeps substr from throwing on a short request.
uint8_t ByteAt(const std::string& hex, size_t index) {
    if (hex.size() < 2 * index + 2) return 0;
    return static_cast<uint8_t>(std::strtoul(hex.substr(2 * index, 2).c_str(), nullptr, 16));
}

// What a request asks, from its report id, length and command byte.
struct Request {
    std::string what;
    bool echo = false;
    // -1 means that the request reads no block; 0 would name the first one.
    int readBlock = -1;
};

// The report id is looked at first, then the length, and only then the command byte, so a code is
// compared only with the commands of its own group. Two hex digits make a byte, hence half the
// text size is the report length.
Request Describe(const std::string& hex) {
    const uint8_t reportId = ByteAt(hex, 0);
    const uint8_t command = ByteAt(hex, 1);
    const int block = ByteAt(hex, 2);
    const bool longReport = hex.size() / 2 == kLongReportLength;
    if (reportId == kNormalReportId) {
        if (command == kModelCodeCommand.code) return {"model code query"};
        if (command == kFirmwareVersionCommand.code) return {"firmware version query"};
        if (command == kEnterBootloaderCommand.code) return {"enter-bootloader request"};
    } else if (longReport) {
        if (command == kEchoCommand.code) return {"echo", true};
        if (command == kWriteBlockCommand.code) return {"write block " + std::to_string(block)};
    } else {
        if (command == kBldrInfoCommand.code) return {"bootloader info"};
        if (command == kBldrStartCommand.code) return {"start"};
        if (command == kReadBlockCommand.code) return {"read block " + std::to_string(block), false, block};
        if (command == kBldrCompleteCommand.code) return {"complete"};
    }
    // Reached from each of the three groups when no code matches, so an unknown command still gets
    // a name, with its code in decimal.
    return {"command " + std::to_string(command)};
}

}  // namespace

const std::vector<Family>& Families() {
    // R500 reads every block back; other models only blocks below 88, so
    // that family's package reaches past them.
    static const std::vector<Family> families = {
        {"R500", "R500", 3},
        {"R300", "R300", 90},
    };
    return families;
}

// The order here is the order of the rows in the printed table. Kinds without a third value keep
// the replug delay of -1.
const std::vector<FaultKind>& FaultKinds() {
    static const std::vector<FaultKind> kinds = {
        {"no answer (time-out)", NoAnswer},
        {"retryable error once", RetryableOnce},
        {"retryable error on every attempt", RetryableEveryAttempt},
        {"final error", FinalError},
        {"unplugged", Unplugged},
        {"busy for ever", BusyForEver},
        {"short answer", ShortAnswer},
        {"wrong answer: bad status", BadStatus},
        {"wrong answer: wrong echo", WrongEcho},
        {"wrong answer: wrong read-back sum", WrongReadBackSum},
        {"wrong read-back sum, rewrites refused", WrongReadBackSumRewritesRefused},
        {"power loss", PowerLoss, kRestartAfterPowerLossMs},
    };
    return kinds;
}

std::vector<Exchange> ExchangesOfTrace(const std::string& traceText) {
    std::vector<Exchange> exchanges;
    // Kept across events because an answer does not tell what was asked. Several reads after one
    // send all take their meaning from that send.
    Request last;
    for (const auto& event : test::ReadTrace(traceText)) {
        const bool send = event.Event() == "set_feature";
        // Other events are passed over without using up a number, so the numbers run 1, 2, 3 over
        // the transfers alone.
        if (!send && event.Event() != "get_feature") continue;
        Exchange exchange;
        exchange.number = static_cast<int>(exchanges.size()) + 1;
        exchange.direction = send ? Direction::Send : Direction::Read;
        if (send) {
            last = Describe(event.Get("data"));
            exchange.what = "send: " + last.what;
        } else {
            exchange.what = "answer: " + last.what;
            exchange.answersEcho = last.echo;
            exchange.readBackBlock = last.readBlock;
        }
        exchanges.push_back(exchange);
    }
    return exchanges;
}

std::vector<Case> CasesOf(const Family& family, const std::vector<Exchange>& exchanges, int sample) {
    std::vector<Case> cases;
    for (size_t i = 0; i < exchanges.size(); ++i) {
        // With 25 exchanges and a sample of 10 the indexes 0, 10, 20 and 24 are kept, which are
        // the exchanges 1, 11, 21 and 25. The first test also keeps a sample of 0 away from the
        // division.
        const bool sampled = sample <= 1 || i % static_cast<size_t>(sample) == 0 || i + 1 == exchanges.size();
        if (!sampled) continue;
        for (const auto& kind : FaultKinds()) {
            std::string faults = kind.faultsAt(exchanges[i]);
            if (!faults.empty()) cases.push_back({&family, &kind, exchanges[i], std::move(faults)});
        }
    }
    return cases;
}

}  // namespace zeltar::campaign
