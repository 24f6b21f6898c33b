#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/whole_file.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

// A file whose claimed size may differ from its content (sysfs attributes
// claim 4096 bytes), answering each read with all it has left.
class ClaimingFile : public InputFile {
public:
    ClaimingFile(std::string content, uint64_t claimedSize) : content_(std::move(content)), claimed_(claimedSize) {}
    uint64_t Size() override { return claimed_; }
    size_t Read(void* buffer, size_t n) override {
        const size_t count = std::min(n, content_.size() - position_);
        std::memcpy(buffer, content_.data() + position_, count);
        position_ += count;
        return count;
    }
    bool Seek(uint64_t) override { return false; }

private:
    std::string content_;
    uint64_t claimed_;
    size_t position_ = 0;
};

TEST(ReadWholeFile, ReadsToTheEndWithinTheLimitWhateverSizeTheFileClaims) {
    const std::string large(200 * 1024 + 7, 'x');  // more than one piece
    struct Case {
        const char* what;
        std::string content;
        uint64_t claimed;
        uint64_t maxBytes;
        bool read;
    } cases[] = {
        {"empty", "", 0, 10, true},
        {"exactly the limit", "0123456789", 10, 10, true},
        {"one byte over the limit", "0123456789A", 11, 10, false},
        {"claims more than it holds", "HID_ID=0003\n", 4096, 64, true},
        {"claims less than it holds", "0123456789A", 3, 10, false},
        {"large, no limit", large, large.size(), kNoSizeLimit, true},
        {"large, one byte short of it", large, large.size(), large.size() - 1, false},
        {"large, claims less than it holds", large, 3, kNoSizeLimit, true},
        {"large, claims more than it holds", large, large.size() * 2, kNoSizeLimit, true},
    };
    for (const Case& c : cases) {
        ClaimingFile file(c.content, c.claimed);
        std::string bytes = "before";
        EXPECT_EQ(ReadWholeFile(file, bytes, c.maxBytes), c.read) << c.what;
        EXPECT_EQ(bytes, c.read ? c.content : "before") << c.what;
    }
}

// The file at a path is read byte for byte: line ends, NUL and the byte that
// ends a text file on Windows (0x1A) stay as they are.
TEST(ReadWholeFile, AFileAtAPathIsReadByteForByteWithinTheLimit) {
    // Longer than one read of a piece, and with the bytes that text reading would change.
    std::string content("a\r\nb\nc\0d\x1a" "e\xff", 11);
    content.append(100 * 1024, 'x');
    ScratchFolder folder;
    const std::string path = folder.Join("bytes.bin");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
        ASSERT_EQ(std::fclose(file), 0);
    }
    struct Case {
        uint64_t maxBytes;
        bool read;
    } cases[] = {{kNoSizeLimit, true}, {content.size(), true}, {content.size() - 1, false}};
    for (const Case& c : cases) {
        std::string bytes = "before";
        EXPECT_EQ(ReadWholeFile(path, bytes, c.maxBytes), c.read) << c.maxBytes;
        EXPECT_EQ(bytes, c.read ? content : "before") << c.maxBytes;
    }
}

TEST(ReadWholeFile, AMissingFileIsNotRead) {
    std::string bytes = "before";
    ScratchFolder folder;
    EXPECT_FALSE(ReadWholeFile(folder.Join("no-such-file"), bytes, kNoSizeLimit));
    EXPECT_EQ(bytes, "before");
}

}  // namespace
}  // namespace zeltar::test
