// The nodes zeltar-uhid-mouse presents: the updater's own descriptor reading
// finds the command collection where a real mouse has it, and every feature
// report has the length the protocol gives its id.
#include <gtest/gtest.h>

#include <map>

#include "device/commands.h"
#include "device/device_link.h"
#include "platform/linux/hidraw_descriptor.h"
#include "uhid_nodes.h"

namespace zeltar::test {
namespace {

// Report id -> whole length (id byte included) of the feature reports, read
// from the short items of a descriptor that uses 8-bit report fields.
std::map<uint8_t, uint32_t> FeatureReportLengths(const std::vector<uint8_t>& descriptor) {
    std::map<uint8_t, uint32_t> lengths;
    uint8_t reportId = 0;
    uint32_t count = 0;
    for (size_t pos = 0; pos < descriptor.size();) {
        const uint8_t prefix = descriptor[pos];
        // The low two bits code the data size as 0, 1, 2 or 4 bytes: 3 gives 1 << 2, which is 4.
        // Zero needs a case of its own, since it would shift by -1.
        const size_t size = prefix & 0x3 ? size_t{1} << ((prefix & 0x3) - 1) : 0;
        uint32_t value = 0;
        // Data bytes come lowest first, so 0x10 0x04 becomes 0x0410, which is 1040. The second
        // condition stops the reading where a descriptor ends in the middle of an item.
        for (size_t i = 0; i < size && pos + 1 + i < descriptor.size(); ++i)
            value |= static_cast<uint32_t>(descriptor[pos + 1 + i]) << (8 * i);
        // With the size bits masked off, one comparison matches an item in each of its sizes: 0x95
        // with one data byte and 0x96 with two both become 0x94.
        const uint8_t item = prefix & 0xFC;
        if (item == 0x84) reportId = static_cast<uint8_t>(value);  // Report ID
        if (item == 0x94) count = value;                           // Report Count
        // Report ID and Report Count stay in force until they are set again, so the values seen
        // last apply here. With 8-bit fields the count is in bytes, and the id adds one: 63 gives
        // 64. A second Feature item under the same id would replace the first length.
        if (item == 0xB0) lengths[reportId] = count + 1;           // Feature
        pos += 1 + size;
    }
    return lengths;
}

CollectionUsage FirstCollection(const UhidNode& node) {
    const std::vector<CollectionUsage> found = FindApplicationCollections(node.descriptor);
    // The fatal ASSERT macros need a function that returns void, so an empty result is recorded as
    // a failure and a default usage goes back, which keeps front() off an empty vector.
    EXPECT_FALSE(found.empty()) << node.name;
    return found.empty() ? CollectionUsage{} : found.front();
}

SimProfile ProfileOf(const std::string& modelCode, bool commandCollectionSecond) {
    SimProfile profile;
    profile.modelCode = modelCode;
    profile.commandCollectionSecond = commandCollectionSecond;
    return profile;
}

TEST(UhidNodes, NormalModeHasThePointerAndTheCommandsOnNodesOfTheirOwn) {
    const auto nodes = NodesFor(MouseMode::kNormal, ProfileOf("R500", false));
    // Fatal, because the lines below index both nodes.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(FirstCollection(nodes[0]).usagePage, 0x0001);
    EXPECT_FALSE(nodes[0].carriesCommands);
    EXPECT_EQ(FirstCollection(nodes[1]).usagePage, kCommandUsagePage);
    EXPECT_EQ(FirstCollection(nodes[1]).usage, kCommandUsage);
    EXPECT_TRUE(nodes[1].carriesCommands);
    for (const auto& node : nodes) EXPECT_EQ(node.productId, kNormalProductId);
    // Comparing the whole map also fails the test when a feature report turns up under a further
    // id.
    EXPECT_EQ(FeatureReportLengths(nodes[1].descriptor), (std::map<uint8_t, uint32_t>{{0x60, 64}}));
}

TEST(UhidNodes, CommandCollectionSecondSharesThePointersNode) {
    const auto nodes = NodesFor(MouseMode::kNormal, ProfileOf("R500", true));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(FirstCollection(nodes[0]).usagePage, 0x0001) << "the pointer comes first";
    const std::vector<CollectionUsage> collections = FindApplicationCollections(nodes[0].descriptor);
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[1], (CollectionUsage{kCommandUsagePage, kCommandUsage}));
    EXPECT_TRUE(nodes[0].carriesCommands);
    EXPECT_EQ(FeatureReportLengths(nodes[0].descriptor), (std::map<uint8_t, uint32_t>{{0x60, 64}}));
}

struct BootloaderCase {
    const char* name;
    const char* modelCode;
    // Whole lengths, the id byte included: 1041 is met by a Report Count of 1040.
    std::map<uint8_t, uint32_t> lengths;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BootloaderCase& c, std::ostream* os) { *os << c.name; }

class UhidBootloaderNodeTest : public ::testing::TestWithParam<BootloaderCase> {};

TEST_P(UhidBootloaderNodeTest, CarriesTheModelsReportIds) {
    const auto nodes = NodesFor(MouseMode::kBootloader, ProfileOf(GetParam().modelCode, false));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].productId, kBootloaderProductId);
    EXPECT_EQ(FirstCollection(nodes[0]).usagePage, kCommandUsagePage);
    EXPECT_EQ(FeatureReportLengths(nodes[0].descriptor), GetParam().lengths);
}

INSTANTIATE_TEST_SUITE_P(Models, UhidBootloaderNodeTest,
                         ::testing::Values(BootloaderCase{"R500", "R500", {{0x50, 64}, {0x51, 1041}}},
                                           BootloaderCase{"OtherModel", "X7", {{0x50, 64}, {0x80, 64}, {0x81, 1041}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UhidNodes, AnAbsentMouseHasNoNodes) {
    EXPECT_TRUE(NodesFor(MouseMode::kAbsent, SimProfile()).empty());
}

}  // namespace
}  // namespace zeltar::test
