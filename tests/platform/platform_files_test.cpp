// The platform's file opens: only regular files are read or appended to, and
// an open never waits for the other end of something that is not a file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>

#include "base/system_services.h"
#include "support/fake_system_services.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zeltar::test {
namespace {

using namespace std::chrono_literals;

class PlatformFilesTest : public ::testing::Test {
protected:
    std::unique_ptr<SystemServices> system_ = CreatePlatformSystemServices();
    ScratchFolder folder_;
};

TEST_F(PlatformFilesTest, ARegularFileIsReadAndAppendedTo) {
    const std::string path = folder_.Join("plain.txt");
    std::ofstream(path, std::ios::binary) << "abc";
    {
        std::unique_ptr<AppendFile> file = system_->OpenForAppend(path);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Append("de"));
    }
    std::unique_ptr<InputFile> file = system_->OpenForRead(path);
    ASSERT_TRUE(file);
    char bytes[8] = {};
    EXPECT_EQ(file->Read(bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "abcde");
}

TEST_F(PlatformFilesTest, AFolderIsNoFile) {
    EXPECT_FALSE(system_->OpenForRead(folder_.Path()));
    EXPECT_FALSE(system_->OpenForAppend(folder_.Path()));
    EXPECT_FALSE(system_->CreateForWrite(folder_.Path()));
}

// A file written anew starts empty, whatever was there; one in a missing
// folder cannot be made.
TEST_F(PlatformFilesTest, AFileWrittenAnewStartsEmpty) {
    const std::string path = folder_.Join("trace.jsonl");
    std::ofstream(path, std::ios::binary) << "an older run";
    {
        std::unique_ptr<AppendFile> file = system_->CreateForWrite(path);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Append("one\n"));
    }
    std::unique_ptr<InputFile> reader = system_->OpenForRead(path);
    ASSERT_TRUE(reader);
    char bytes[16] = {};
    EXPECT_EQ(reader->Read(bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "one\n");
    EXPECT_FALSE(system_->CreateForWrite(folder_.Join("no-such-folder/trace.jsonl")));
}

TEST_F(PlatformFilesTest, OnlyAFolderIsAFolder) {
    const std::string file = folder_.Join("plain.txt");
    std::ofstream(file, std::ios::binary) << "abc";
    EXPECT_TRUE(system_->IsFolder(folder_.Path()));
    EXPECT_FALSE(system_->IsFolder(file));
    EXPECT_FALSE(system_->IsFolder(folder_.Join("missing")));
}

#ifdef _WIN32
TEST_F(PlatformFilesTest, ADeviceIsNoFile) {
    for (const std::string& path : {std::string("\\\\.\\NUL"), folder_.Join("NUL")}) {
        EXPECT_FALSE(system_->OpenForRead(path)) << path;
        EXPECT_FALSE(system_->OpenForAppend(path)) << path;
    }
}
#else
// A FIFO in place of a file, with and without a process at its other end.
// Should an open wait after all, the test opens the other end itself so that
// the waiting open comes back, and fails.
TEST_F(PlatformFilesTest, AFifoIsRefusedWithoutWaiting) {
    const std::string fifo = folder_.Join("config.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto refusesInTime = [&](auto open) {
        auto result = std::async(std::launch::async, [&] { return open(fifo) == nullptr; });
        if (result.wait_for(5s) == std::future_status::ready) return result.get();
        const int release = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        result.wait();
        if (release >= 0) close(release);
        return false;
    };
    const auto forRead = [&](const std::string& path) { return system_->OpenForRead(path); };
    const auto forAppend = [&](const std::string& path) { return system_->OpenForAppend(path); };
    EXPECT_TRUE(refusesInTime(forRead));
    EXPECT_TRUE(refusesInTime(forAppend));

    const int otherEnd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(otherEnd, 0);
    EXPECT_TRUE(refusesInTime(forRead));
    EXPECT_TRUE(refusesInTime(forAppend));
    close(otherEnd);
}

TEST_F(PlatformFilesTest, ACharacterDeviceIsNoFile) {
    EXPECT_FALSE(system_->OpenForRead("/dev/null"));
    EXPECT_FALSE(system_->OpenForAppend("/dev/null"));
}
#endif

}  // namespace
}  // namespace zeltar::test
