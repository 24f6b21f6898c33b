#include "uhid_nodes.h"

#include "device/commands.h"
#include "device/device_link.h"

namespace zeltar {

namespace {

using Bytes = std::vector<uint8_t>;

// A three-button boot mouse; with a report id when it shares its node.
Bytes PointerCollection(bool withReportId) {
    Bytes bytes = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01};  // Generic Desktop, Mouse, Application
    if (withReportId) {
        bytes.push_back(0x85);  // Report ID 1
        bytes.push_back(0x01);
    }
    const Bytes body = {
        0x09, 0x01, 0xA1, 0x00,                          // Pointer, Physical
        0x05, 0x09, 0x19, 0x01, 0x29, 0x03,              // Buttons 1 to 3
        0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01,  // 3 bits of 0..1
        0x81, 0x02,                                      // Input (Data, Variable, Absolute)
        0x95, 0x01, 0x75, 0x05, 0x81, 0x01,              // 5 bits of padding
        0x05, 0x01, 0x09, 0x30, 0x09, 0x31,              // X, Y
        0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02,  // 2 bytes of -127..127
        0x81, 0x06,                                      // Input (Data, Variable, Relative)
        0xC0, 0xC0,
    };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

struct FeatureReport {
    uint8_t id;
    uint32_t length;  // the whole report, its id included
};

// The command collection FF01:0002: one byte-array feature report per id.
Bytes CommandCollection(const std::vector<FeatureReport>& reports) {
    Bytes bytes = {
        0x06, static_cast<uint8_t>(kCommandUsagePage), static_cast<uint8_t>(kCommandUsagePage >> 8),
        0x09, static_cast<uint8_t>(kCommandUsage),
        0xA1, 0x01,                    // Application
        0x15, 0x00, 0x26, 0xFF, 0x00,  // 0..255
        0x75, 0x08,                    // 8 bits each
    };
    for (const auto& report : reports) {
        const uint32_t count = report.length - 1;
        const Bytes item = {
            0x85, report.id,                                                            // Report ID
            0x09, 0x01,                                                                 // Usage 1
            0x96, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),  // Report Count
            0xB1, 0x02,                                                                 // Feature (Data, Variable)
        };
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    bytes.push_back(0xC0);
    return bytes;
}

std::vector<FeatureReport> NormalReports() { return {{kNormalReportId, kShortReportLength}}; }

// The model-code query's id and the model's pair (0x50 serves both for "R500").
std::vector<FeatureReport> BootloaderReports(const SimProfile& profile) {
    const ReportIdPair pair = ReportIdPairFor(profile.modelCode);
    std::vector<FeatureReport> reports = {{kBldrModelCodeReportId, kShortReportLength}};
    if (pair.shortId != kBldrModelCodeReportId) reports.push_back({pair.shortId, kShortReportLength});
    reports.push_back({pair.longId, kLongReportLength});
    return reports;
}

Bytes Joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace

std::vector<UhidNode> NodesFor(MouseMode mode, const SimProfile& profile) {
    if (mode == MouseMode::kAbsent) return {};
    if (mode == MouseMode::kBootloader)
        return {{"ZELTAR bootloader", kBootloaderProductId, CommandCollection(BootloaderReports(profile)), true}};
    if (profile.commandCollectionSecond)
        return {{"ZELTAR mouse", kNormalProductId,
                 Joined(PointerCollection(true), CommandCollection(NormalReports())), true}};
    return {{"ZELTAR mouse", kNormalProductId, PointerCollection(false), false},
            {"ZELTAR mouse commands", kNormalProductId, CommandCollection(NormalReports()), true}};
}

}  // namespace zeltar
