// The permission notice spells out the udev rule that the project ships;
// the two must not drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "device/native_hid_platform.h"

namespace zeltar::test {
namespace {

TEST(AccessHelp, CarriesEveryLineOfTheShippedUdevRule) {
    std::ifstream rules(ZELTAR_UDEV_RULES);
    ASSERT_TRUE(rules) << ZELTAR_UDEV_RULES;
    const std::string help = NativeAccessDeniedHelp();
    int ruleLines = 0;
    for (std::string line; std::getline(rules, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++ruleLines;
        EXPECT_NE(help.find(line + "\n"), std::string::npos) << line;
    }
    EXPECT_EQ(ruleLines, 2);
}

}  // namespace
}  // namespace zeltar::test
