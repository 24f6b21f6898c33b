// The folder that holds one mouse's hidraw nodes: it takes the node of the
// device with the given serial number, and no other, with that device's
// number, and empties again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "node_folder.h"

namespace zeltar::test {
namespace {

namespace fs = std::filesystem;

class NodeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Device nodes are root's to make.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make device nodes";
        base_ = fs::temp_directory_path() / ("zeltar-node-folder-" + std::to_string(::getpid()));
        fs::create_directories(base_ / "class");
        fs::create_directories(base_ / "nodes");
    }
    void TearDown() override {
        if (!base_.empty()) fs::remove_all(base_);
    }

    // A hidraw node in the fake sysfs class folder.
    void AddSysfsNode(const std::string& name, const std::string& uniq, const std::string& number) {
        const fs::path device = base_ / "class" / name / "device";
        fs::create_directories(device);
        std::ofstream(device / "uevent") << "HID_ID=0003:000022D4:00001316\nHID_UNIQ=" << uniq << "\n";
        std::ofstream(base_ / "class" / name / "dev") << number << "\n";
    }

    fs::path base_;
};

TEST_F(NodeFolderTest, MakesOnlyTheNodeOfItsOwnDeviceAndRemovesIt) {
    AddSysfsNode("hidraw3", "77.12", "241:3");
    AddSysfsNode("hidraw4", "77.1", "241:4");
    NodeFolder folder((base_ / "nodes").string(), (base_ / "class").string());
    std::string error;
    ASSERT_TRUE(folder.Add("77.1", error)) << error;

    struct stat made {};
    ASSERT_EQ(::stat((base_ / "nodes" / "hidraw4").c_str(), &made), 0);
    EXPECT_TRUE(S_ISCHR(made.st_mode));
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    EXPECT_EQ(major(made.st_rdev), 241u);
    EXPECT_EQ(minor(made.st_rdev), 4u);
    EXPECT_FALSE(fs::exists(base_ / "nodes" / "hidraw3"));

    folder.RemoveAll();
    EXPECT_TRUE(fs::is_empty(base_ / "nodes"));
}

TEST_F(NodeFolderTest, ANodeWithoutItsDeviceNumberIsRefused) {
    AddSysfsNode("hidraw5", "78.1", "not a number");
    NodeFolder folder((base_ / "nodes").string(), (base_ / "class").string());
    std::string error;
    EXPECT_FALSE(folder.Add("78.1", error));
    EXPECT_NE(error.find("78.1"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(base_ / "nodes"));
}

}  // namespace
}  // namespace zeltar::test
