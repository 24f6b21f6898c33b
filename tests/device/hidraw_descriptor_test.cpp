// The top-level collection of hand-written report descriptors.
#include <gtest/gtest.h>

#include "platform/linux/hidraw_descriptor.h"

namespace zeltar::test {
namespace {

struct DescriptorCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // When false, the two usages below are placeholders and are not compared.
    bool found;
    uint16_t usagePage;
    uint16_t usage;
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class DescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

// The search wants the first application collection at depth 0. Page and usage are joined when the
// collection opens, so a Usage Page after the Usage still counts. The page is global and stays
// until changed or popped; the usage is local and is cleared by each main item, which is why an
// Input item before the collection leaves usage 0.
TEST_P(DescriptorTest, FirstTopLevelApplicationCollection) {
    const auto& c = GetParam();
    CollectionUsage found;
    EXPECT_EQ(FindApplicationCollection(c.bytes, found), c.found);
    if (c.found) {
        EXPECT_EQ(found.usagePage, c.usagePage);
        EXPECT_EQ(found.usage, c.usage);
    }
}

// The mouse's command collection: Usage Page 0xFF01, Usage 2, Application,
// a feature report, End Collection.
const std::vector<uint8_t> kCommandCollection = {0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x60, 0x95,
                                                 0x3F, 0x75, 0x08, 0x09, 0x01, 0xB1, 0x02, 0xC0};

// Values are little-endian: 0x06, 0x01, 0xFF sets page 0xFF01. The four-byte usage in
// ExtendedUsage is 0xFF010002, whose upper half replaces page 1. In LongItemSkipped the size byte
// 3 covers 0xA1, 0x01, 0xC0, which must not be read as a collection. Malformed input ends the
// search with false even if a good collection follows, as in PopWithoutPush; TruncatedLongItem
// announces 16 data bytes and has one.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, DescriptorTest,
    ::testing::Values(
        DescriptorCase{"CommandCollection", kCommandCollection, true, 0xFF01, 0x0002},
        DescriptorCase{"Mouse",
                       {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0xC0},
                       true, 0x0001, 0x0002},
        DescriptorCase{"UsagePageAfterUsage", {0x09, 0x02, 0x06, 0x01, 0xFF, 0xA1, 0x01, 0xC0}, true, 0xFF01, 0x0002},
        DescriptorCase{"ExtendedUsage",
                       {0x05, 0x01, 0x0B, 0x02, 0x00, 0x01, 0xFF, 0xA1, 0x01, 0xC0},
                       true, 0xFF01, 0x0002},
        DescriptorCase{"PushAndPop",
                       {0x05, 0x01, 0xA4, 0x06, 0x01, 0xFF, 0xB4, 0x09, 0x06, 0xA1, 0x01, 0xC0},
                       true, 0x0001, 0x0006},
        DescriptorCase{"LongItemSkipped",
                       {0xFE, 0x03, 0x10, 0xA1, 0x01, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0},
                       true, 0xFF01, 0x0002},
        DescriptorCase{"PhysicalTopLevelSkipped",
                       {0x05, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0},
                       true, 0xFF01, 0x0002},
        DescriptorCase{"NestedApplicationIsNotTopLevel",
                       {0x05, 0x01, 0x09, 0x01, 0xA1, 0x02, 0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0, 0xC0},
                       false, 0, 0},
        DescriptorCase{"UsageOfAnEarlierMainItemDoesNotCarryOver",
                       {0x05, 0x01, 0x09, 0x30, 0x81, 0x02, 0xA1, 0x01, 0xC0},
                       true, 0x0001, 0x0000},
        DescriptorCase{"FirstOfTwoApplications",
                       {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0},
                       true, 0x0001, 0x0006},
        DescriptorCase{"Empty", {}, false, 0, 0},
        DescriptorCase{"TruncatedShortItem", {0x06, 0x01}, false, 0, 0},
        DescriptorCase{"TruncatedLongItem", {0xFE, 0x10, 0x00, 0x01}, false, 0, 0},
        DescriptorCase{"LongItemHeaderCut", {0xFE, 0x01}, false, 0, 0},
        DescriptorCase{"PopWithoutPush", {0xB4, 0x09, 0x02, 0xA1, 0x01, 0xC0}, false, 0, 0},
        DescriptorCase{"EndWithoutCollection", {0xC0, 0x09, 0x02, 0xA1, 0x01}, false, 0, 0},
        DescriptorCase{"NoCollection", {0x05, 0x01, 0x09, 0x02, 0x75, 0x08}, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptorLimits, EndlessPushIsRefused) {
    // 0xA4 is a Push without data, so this asks for 1000 saved states. The parser has to bound
    // that stack and give up, and not go on to the application collection appended behind it.
    std::vector<uint8_t> bytes(1000, 0xA4);
    for (uint8_t byte : {0x09, 0x02, 0xA1, 0x01, 0xC0}) bytes.push_back(byte);
    CollectionUsage found;
    EXPECT_FALSE(FindApplicationCollection(bytes, found));
}

}  // namespace
}  // namespace zeltar::test
