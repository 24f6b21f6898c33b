// The folder that holds one mouse's hidraw nodes: it takes the node of the
// device with the given serial number, and no other, with that device's
// number, and empties again; a new node waits until the node it replaces is
// closed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "node_folder.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

namespace fs = std::filesystem;

class NodeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Device nodes are root's to make.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make device nodes";
        fs::create_directories(base_ / "class");
        fs::create_directories(base_ / "nodes");
    }

    // A hidraw node in the fake sysfs class folder.
    void AddSysfsNode(const std::string& name, const std::string& uniq, const std::string& number) {
        const fs::path device = base_ / "class" / name / "device";
        fs::create_directories(device);
        std::ofstream(device / "uevent") << "HID_ID=0003:000022D4:00001316\nHID_UNIQ=" << uniq << "\n";
        std::ofstream(base_ / "class" / name / "dev") << number << "\n";
    }

    ScratchFolder scratch_;
    const fs::path base_{scratch_.Path()};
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

// A program that holds the node of the mouse's previous mode (here this
// test) must have let go of it before the next mode's node appears.
TEST_F(NodeFolderTest, ANewNodeWaitsUntilTheRemovedOneIsClosed) {
    // The numbers of /dev/null, so that the node opens.
    AddSysfsNode("hidraw6", "79.1", "1:3");
    AddSysfsNode("hidraw7", "79.2", "1:3");
    NodeFolder folder((base_ / "nodes").string(), (base_ / "class").string());
    std::string error;
    ASSERT_TRUE(folder.Add("79.1", error)) << error;
    const int held = ::open((base_ / "nodes" / "hidraw6").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    folder.RemoveAll();

    std::atomic<bool> closed{false};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        closed = true;
        ::close(held);
    });
    const bool added = folder.Add("79.2", error);
    const bool closedBefore = closed;
    holder.join();
    ASSERT_TRUE(added) << error;
    EXPECT_TRUE(closedBefore);
    EXPECT_TRUE(fs::exists(base_ / "nodes" / "hidraw7"));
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
