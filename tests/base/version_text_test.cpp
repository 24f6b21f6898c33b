// Version texts and the model-code text.
#include "base/version_text.h"

#include <gtest/gtest.h>

#include "app/device_detection.h"

namespace zeltar {
namespace {

TEST(VersionText, IsTheExactTwoDecimalForm) {
    const std::pair<uint16_t, const char*> cases[] = {
        {308, "3.08"}, {5, "0.05"}, {1000, "10.00"}, {65535, "655.35"}, {0, "0.00"}, {307, "3.07"}, {99, "0.99"},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionText(c.first), c.second) << c.first;
}

TEST(ModelCodeText, KeepsTheBytesInOrderAsCharacters) {
    EXPECT_EQ(ModelCodeText({0x41, 0x42, 0x43, 0x44}), "ABCD");
    EXPECT_EQ(ModelCodeText({'R', '5', '0', '0'}), "R500");
    // Bytes above 0x7F are the characters U+0080 to U+00FF.
    EXPECT_EQ(ModelCodeText({'R', 0xE9, '0', '0'}), "R\xC3\xA9" "00");
}

}  // namespace
}  // namespace zeltar
