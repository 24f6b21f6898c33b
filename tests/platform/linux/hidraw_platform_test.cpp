// The hidraw backend's error table and its view of a hand-made sysfs tree.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <fstream>

#include "device/device_link.h"
#include "platform/linux/hidraw_errors.h"
#include "platform/linux/hidraw_platform.h"
#include "platform/linux/hidraw_sysfs.h"
#include "platform/linux/udev_settling.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

// One errno with the transport code, the retry verdict and the HID error it must map to.
struct ErrnoCase {
    const char* name;
    int err;
    uint32_t code;
    // Derived from the code and not from the errno, so rows that share a code must agree here.
    bool retryable;
    HidError error;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << c.name; }

class HidrawErrorTest : public ::testing::TestWithParam<ErrnoCase> {};

// The errno is translated twice: into a code, from which the retry verdict follows, and into a
// fault that keeps the raw number. The fault can be the finer of the two: EPROTO and ETIME share
// kErrorCrc, but one is kIoError and the other kTimeout.
TEST_P(HidrawErrorTest, MapsOntoTheTransportsCodesAndTheHidErrors) {
    EXPECT_EQ(HidrawErrorCode(GetParam().err), GetParam().code);
    EXPECT_EQ(IsRetryableError(HidrawErrorCode(GetParam().err)), GetParam().retryable);
    const HidFault expected{GetParam().error, HidNumberKind::kErrno, GetParam().err};
    EXPECT_EQ(HidrawFault(GetParam().err), expected) << DescribeHidFault(HidrawFault(GetParam().err));
}

// The errno's own name names the case.
#define ERRNO_CASE(err, code, retryable, error) ErrnoCase{#err, err, code, retryable, HidError::error}

// Stringizing does not expand the macro's argument, so a test's name ends in EPIPE and not in its
// number.
INSTANTIATE_TEST_SUITE_P(
    Errno, HidrawErrorTest,
    ::testing::Values(ERRNO_CASE(EPIPE, kErrorFunctionFailed, true, kIoError),
                      ERRNO_CASE(EPROTO, kErrorCrc, true, kIoError), ERRNO_CASE(EILSEQ, kErrorCrc, true, kIoError),
                      ERRNO_CASE(ETIME, kErrorCrc, true, kTimeout), ERRNO_CASE(EOVERFLOW, kErrorCrc, true, kIoError),
                      ERRNO_CASE(ETIMEDOUT, kErrorNotReady, true, kTimeout),
                      ERRNO_CASE(EAGAIN, kErrorNotReady, true, kBusy), ERRNO_CASE(EBUSY, kErrorNotReady, true, kBusy),
                      ERRNO_CASE(EINTR, kErrorNotReady, true, kOther), ERRNO_CASE(EIO, kErrorWriteFault, true, kIoError),
                      ERRNO_CASE(EINVAL, kErrorInvalidParameter, true, kOther),
                      ERRNO_CASE(EACCES, kErrorAccessDenied, false, kAccessDenied),
                      ERRNO_CASE(EPERM, kErrorAccessDenied, false, kAccessDenied),
                      ERRNO_CASE(ENODEV, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ENXIO, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ESHUTDOWN, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ENOENT, kErrorDeviceNotConnected, false, kDeviceGone),
                      ERRNO_CASE(ENOTTY, kErrorGeneralFailure, false, kOther)),
    [](const auto& info) { return std::string(info.param.name); });

#undef ERRNO_CASE

// A uevent text and the ids expected from its HID_ID line; the ids count only where ok is true.
struct HidIdCase {
    const char* name;
    const char* uevent;
    bool ok;
    uint16_t vendorId;
    uint16_t productId;
};

void PrintTo(const HidIdCase& c, std::ostream* os) { *os << c.name; }

class HidIdTest : public ::testing::TestWithParam<HidIdCase> {};

TEST_P(HidIdTest, ReadsVendorAndProduct) {
    uint16_t vendorId = 0, productId = 0;
    // After a refusal the ids are not looked at, so the test does not settle what the parser
    // leaves in them.
    EXPECT_EQ(ParseHidId(GetParam().uevent, vendorId, productId), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(vendorId, GetParam().vendorId);
        EXPECT_EQ(productId, GetParam().productId);
    }
}

// HID_ID holds bus, vendor and product in hex, the last two padded to eight digits: 000022D4 gives
// 0x22D4. 0001FFFF needs 17 bits and must be refused, not cut down to 0xFFFF, which would pass for
// another vendor.
INSTANTIATE_TEST_SUITE_P(
    Uevents, HidIdTest,
    ::testing::Values(
        HidIdCase{"FullUevent", "DRIVER=hid-generic\nHID_ID=0003:000022D4:00001316\nHID_NAME=Mouse\n", true, 0x22D4,
                  0x1316},
        HidIdCase{"LowerCaseHex", "HID_ID=0003:000022d4:00001315", true, 0x22D4, 0x1315},
        HidIdCase{"NoHidId", "HID_NAME=Mouse\n", false, 0, 0},
        HidIdCase{"NoProductId", "HID_ID=0003:000022D4\n", false, 0, 0},
        HidIdCase{"VendorBeyond16Bits", "HID_ID=0003:0001FFFF:00001316\n", false, 0, 0},
        HidIdCase{"VendorNotHex", "HID_ID=0003:zz:00001316\n", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeviceNumberCase {
    const char* name;
    const char* dev;
    const char* number;  // null when the text is refused
};

void PrintTo(const DeviceNumberCase& c, std::ostream* os) { *os << c.name; }

class DeviceNumberTest : public ::testing::TestWithParam<DeviceNumberCase> {};

TEST_P(DeviceNumberTest, ReadsMajorAndMinor) {
    // The preset text shows that a refusal leaves the output alone: after "241:" with no minor,
    // number still reads "untouched".
    std::string number = "untouched";
    EXPECT_EQ(ParseDeviceNumber(GetParam().dev, number), GetParam().number != nullptr);
    EXPECT_EQ(number, GetParam().number ? GetParam().number : "untouched");
}

// An accepted number names a udev database file, such as c241:3 in the trees below, so text with a
// slash in it must not get through. The newline that sysfs adds is dropped for the same use.
INSTANTIATE_TEST_SUITE_P(
    DevFiles, DeviceNumberTest,
    ::testing::Values(DeviceNumberCase{"AsSysfsWritesIt", "241:3\n", "241:3"},
                      DeviceNumberCase{"WithoutNewline", "241:12", "241:12"},
                      DeviceNumberCase{"Empty", "", nullptr}, DeviceNumberCase{"NoMinor", "241:\n", nullptr},
                      DeviceNumberCase{"NoColon", "2413\n", nullptr},
                      DeviceNumberCase{"APathInside", "241:3/../x\n", nullptr},
                      DeviceNumberCase{"Negative", "-1:3\n", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

using std::chrono::milliseconds;
using std::chrono::seconds;
using WallTime = std::chrono::system_clock::time_point;

// When the nodes of the trees below were made.
const WallTime kNodeMade{seconds(1700000000)};

// Sets access and modification time alike, split into seconds and nanoseconds: kNodeMade plus 200
// ms becomes 1700000000 and 200000000. A time before 1970 could give a negative nanosecond part,
// which utimensat refuses. A failed ASSERT leaves only this helper, not the test that called it.
void SetModified(const std::string& path, WallTime when) {
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    const timespec stamp{static_cast<time_t>(since / 1000000000), static_cast<long>(since % 1000000000)};
    const timespec both[2] = {stamp, stamp};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), both, 0), 0) << path;
}

// A sysfs class folder and a device folder under a temporary folder; the
// "device nodes" are plain files, which open but answer no feature ioctl.
class HidrawTreeTest : public ::testing::Test {
protected:
    // The three parent folders must exist before AddNode or AddUdevEntry runs, since those create
    // only what lies inside them.
    void SetUp() override {
        classFolder_ = root_.Join("class");
        deviceFolder_ = root_.Join("dev");
        udevFolder_ = root_.Join("udev-data");
        ::mkdir(classFolder_.c_str(), 0700);
        ::mkdir(deviceFolder_.c_str(), 0700);
        ::mkdir(udevFolder_.c_str(), 0700);
    }

    // The tree's clock, which stands at now_.
    WallClock Clock() {
        // Captures this and reads now_ at each call, so a test can move time by assigning now_
        // after the platform has been built. The fixture must outlive whatever holds the clock.
        return [this] { return now_; };
    }

    // The temporary stream is closed at the end of its statement, before the mode is set. So even
    // a file of mode 0000 gets its contents, and the umask has no say in the final mode.
    void Write(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), mode);
    }

    // Lays out what the platform reads about one node: uevent, report_descriptor and dev in the
    // class folder, and the node itself in the device folder. The name must start with the six
    // letters "hidraw", because DeviceNumber cuts off that many to get the minor.
    void AddNode(const std::string& node, const std::string& hidId, const std::vector<uint8_t>& descriptor,
                 mode_t mode = 0600) {
        const std::string folder = classFolder_ + "/" + node;
        ::mkdir(folder.c_str(), 0700);
        ::mkdir((folder + "/device").c_str(), 0700);
        Write(folder + "/device/uevent", "HID_ID=" + hidId + "\n");
        Write(folder + "/device/report_descriptor", std::string(descriptor.begin(), descriptor.end()));
        Write(folder + "/dev", DeviceNumber(node) + "\n");
        Write(deviceFolder_ + "/" + node, "", mode);
        // Stamped last, because writing the file sets its time to the real present. Setting times
        // takes ownership of the file and not write permission, so this works on a node of mode
        // 0000 too.
        SetModified(deviceFolder_ + "/" + node, kNodeMade);
    }

    // Major 241, the node's number as minor.
    static std::string DeviceNumber(const std::string& node) { return "241:" + node.substr(6); }

    // What udev writes once it has applied its rules to the node.
    void AddUdevEntry(const std::string& node, WallTime written) {
        // udev names an entry by device type and number: hidraw3 has c241:3, with c for a
        // character device.
        const std::string entry = udevFolder_ + "/c" + DeviceNumber(node);
        Write(entry, "I:1\n");
        SetModified(entry, written);
    }

    ScratchFolder root_;
    std::string classFolder_, deviceFolder_, udevFolder_;
    // Wall time, against which the ages of nodes are measured. It is separate from clock_, which
    // serves DeviceLink.
    WallTime now_ = kNodeMade;
    VirtualClock clock_;
};

const std::vector<uint8_t> kMouseCollection = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0};
const std::vector<uint8_t> kCommandCollection = {0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0};

TEST_F(HidrawTreeTest, ListsNodesInNumericOrder) {
    // Added out of order, with numbers that a plain text sort would get wrong: it puts hidraw10
    // before hidraw2.
    AddNode("hidraw10", "0003:000022D4:00001316", kMouseCollection);
    AddNode("hidraw2", "0003:000022D4:00001316", kMouseCollection);
    AddNode("hidraw0", "0003:000022D4:00001316", kMouseCollection);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    EXPECT_EQ(platform.ListInterfaces(), (std::vector<std::string>{deviceFolder_ + "/hidraw0", deviceFolder_ + "/hidraw2",
                                                                    deviceFolder_ + "/hidraw10"}));
}

TEST_F(HidrawTreeTest, FindsTheCommandCollection) {
    AddNode("hidraw0", "0003:000022D4:00001316", kMouseCollection);
    AddNode("hidraw1", "0003:000022D4:00001316", kCommandCollection);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    DeviceLink link(platform, clock_);
    // Both nodes carry product 0x1316, so a search for the other product id comes back with 0
    // whatever their descriptors hold.
    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 0);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 1);
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x60;
    // The report goes to the node that the last search left open. An ioctl on a plain file fails
    // with ENOTTY, which the table above maps to kErrorGeneralFailure.
    EXPECT_EQ(link.SetFeatureReport(report.data(), 64), 0) << "a plain file answers no feature ioctl";
    EXPECT_EQ(platform.LastError(), kErrorGeneralFailure);
}

// A node covers every top-level collection of its USB interface.
TEST_F(HidrawTreeTest, FindsTheCommandCollectionBehindAnotherOneOfTheSameNode) {
    std::vector<uint8_t> both = kMouseCollection;
    // The command collection comes second, so a search that judged a node by its first collection
    // alone would return 0 here.
    both.insert(both.end(), kCommandCollection.begin(), kCommandCollection.end());
    AddNode("hidraw0", "0003:000022D4:00001316", both);
    HidrawPlatform platform(classFolder_, deviceFolder_);
    DeviceLink link(platform, clock_);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 1);
}

TEST_F(HidrawTreeTest, RemembersADeniedMouseNodeOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every node";
    AddNode("hidraw0", "0003:00001234:00005678", kMouseCollection, 0000);
    // Far past the two seconds that udev is given, so a refusal is final although no udev entry
    // exists.
    now_ = kNodeMade + seconds(60);
    HidrawPlatform platform(classFolder_, deviceFolder_, udevFolder_, Clock());
    DeviceLink link(platform, clock_);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 0);
    EXPECT_FALSE(platform.SawAccessDenied()) << "another vendor's closed node says nothing about the mouse";

    // AddNode stamps this node with kNodeMade as well, so it too is 60 seconds old and its refusal
    // counts at once.
    AddNode("hidraw1", "0003:000022D4:00001316", kCommandCollection, 0000);
    EXPECT_EQ(link.FindHidDevice(kNormalProductId), 0);
    EXPECT_TRUE(platform.SawAccessDenied());
    EXPECT_EQ(platform.LastError(), kErrorAccessDenied);
    EXPECT_EQ(link.LastFindFault().error, HidError::kAccessDenied);
    // The node is named with what decides who may open it.
    const std::vector<DeniedInterface> denied = platform.DeniedInterfaces();
    ASSERT_EQ(denied.size(), 1u);
    EXPECT_EQ(denied[0].path, deviceFolder_ + "/hidraw1");
    EXPECT_EQ(denied[0].productId, kNormalProductId);
    // The mode is the 0000 given to AddNode. Owner and group depend on who runs the test, so only
    // their presence is checked.
    EXPECT_EQ(denied[0].mode, 0u);
    EXPECT_FALSE(denied[0].owner.empty());
    EXPECT_FALSE(denied[0].group.empty());
}

// udev's verdict on a node: finished once its database entry is there (one
// written after the node was made), or once the node is two seconds old.
struct SettlingCase {
    const char* name;
    milliseconds age;   // of the node, on the clock
    int entry;          // ms from the node's making to its entry's; kNoEntry for none
    bool withNumber;    // sysfs gives the node's device number
    bool finished;
};

// Lies far outside the offsets in the cases, which run from -5000 to 200 ms, and so cannot be
// taken for one.
constexpr int kNoEntry = INT32_MIN;

void PrintTo(const SettlingCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from HidrawTreeTest.
class UdevSettlingTest : public HidrawTreeTest, public ::testing::WithParamInterface<SettlingCase> {};

TEST_P(UdevSettlingTest, FinishedWithTheEntryOrAfterTwoSeconds) {
    const SettlingCase& c = GetParam();
    AddNode("hidraw3", "0003:000022D4:00001316", kCommandCollection);
    if (c.entry != kNoEntry) AddUdevEntry("hidraw3", kNodeMade + milliseconds(c.entry));
    now_ = kNodeMade + c.age;
    const UdevSettling udev(udevFolder_, Clock());
    // The number leads to the udev entry, the path to the node's own time; an empty number stands
    // for a node whose dev file gave none.
    EXPECT_EQ(udev.HasFinished(c.withNumber ? "241:3" : "", deviceFolder_ + "/hidraw3"), c.finished);
}

// Both limits are inclusive: an age of 2000 ms is old enough, and an entry stamped in the same
// instant as the node is new enough. An entry from 5000 ms before the node belongs to an earlier
// device with the same number, so at 300 ms the node is still unfinished, and at 2500 ms its age
// alone decides. A node stamped 60 seconds after now counts as finished, or the wait could last
// until the clock caught up. Without a number no entry can be looked up, so there is no wait
// either.
INSTANTIATE_TEST_SUITE_P(
    Nodes, UdevSettlingTest,
    ::testing::Values(SettlingCase{"JustMadeWithoutEntry", milliseconds(0), kNoEntry, true, false},
                      SettlingCase{"YoungWithoutEntry", milliseconds(1999), kNoEntry, true, false},
                      SettlingCase{"TwoSecondsOldWithoutEntry", milliseconds(2000), kNoEntry, true, true},
                      SettlingCase{"YoungWithItsEntry", milliseconds(300), 200, true, true},
                      SettlingCase{"EntryInTheNodesOwnTick", milliseconds(0), 0, true, true},
                      SettlingCase{"YoungWithAnEarlierDevicesEntry", milliseconds(300), -5000, true, false},
                      SettlingCase{"OldWithAnEarlierDevicesEntry", milliseconds(2500), -5000, true, true},
                      SettlingCase{"StampedAfterNow", milliseconds(-60000), kNoEntry, true, true},
                      SettlingCase{"NoDeviceNumber", milliseconds(300), kNoEntry, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No node was added, so there is no time to measure an age from, and the answer must still be
// finished.
TEST_F(HidrawTreeTest, NoNodeIsFinishedWith) {
    const UdevSettling udev(udevFolder_, Clock());
    EXPECT_TRUE(udev.HasFinished("241:9", deviceFolder_ + "/hidraw9")) << "nothing to wait for";
}

// The kernel's node is root's alone until udev applies the rule that opens
// it: a refusal before that is no verdict, and the search finds the mouse
// once the rule has been applied. Once udev has finished, a refusal stands.
TEST_F(HidrawTreeTest, ARefusalCountsOnlyOnceUdevHasFinished) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every node";
    AddNode("hidraw1", "0003:000022D4:00001315", kCommandCollection, 0000);
    // Under two seconds old and without an entry, so udev counts as still at work.
    now_ = kNodeMade + milliseconds(500);
    HidrawPlatform platform(classFolder_, deviceFolder_, udevFolder_, Clock());
    DeviceLink link(platform, clock_);

    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 0);
    EXPECT_FALSE(platform.SawAccessDenied());
    // The search reports no fault, while the platform says busy and not ready, which callers may
    // retry. The raw EACCES stays in the fault, although the table above gives kAccessDenied for
    // it once the refusal is final.
    EXPECT_EQ(link.LastFindFault().error, HidError::kNone);
    EXPECT_EQ(platform.LastError(), kErrorNotReady);
    EXPECT_EQ(platform.LastFault(), (HidFault{HidError::kBusy, HidNumberKind::kErrno, EACCES}));

    // udev applies the rule, then records the device.
    ::chmod((deviceFolder_ + "/hidraw1").c_str(), 0600);
    // Written 700 ms after the node was made and read at 800 ms, the entry settles the matter well
    // before two seconds are up. The chmod above leaves the node's modification time alone, so its
    // age still counts from kNodeMade.
    AddUdevEntry("hidraw1", kNodeMade + milliseconds(700));
    now_ = kNodeMade + milliseconds(800);
    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 1);

    // A node that udev has recorded and left closed is refused for good.
    link.CloseHidDevice();
    ::chmod((deviceFolder_ + "/hidraw1").c_str(), 0000);
    // The link had to be closed first: a descriptor that is already open keeps working after a
    // chmod, and only a new open meets the refusal. With the entry in place, the same EACCES as
    // before is now a verdict.
    EXPECT_EQ(link.FindHidDevice(kBootloaderProductId), 0);
    EXPECT_TRUE(platform.SawAccessDenied());
    EXPECT_EQ(link.LastFindFault().error, HidError::kAccessDenied);
    EXPECT_EQ(platform.LastError(), kErrorAccessDenied);
}

}  // namespace
}  // namespace zeltar::test
