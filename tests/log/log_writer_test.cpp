/*
 * Writes through CLOG into a real file in a scratch folder and compares the bytes that arrive. The
 * fake clock stands still unless a test moves it, so the stamps are known in advance. Each record
 * begins with its line end, so splitting the file yields an empty record first and the counts
 * below are one higher than the number of lines.
 */
#include <filesystem>
#include <thread>

#include "support/child_process.h"
#include "support/scratch_folder_fixture.h"

namespace zeltar::test {
namespace {

class LogWriterTest : public FoundationTest {
protected:
    LogWriterTest() {
        // This time has the stamp ((13 + 5) * 60 + 9) * 1000 + 42 = 1089042, which a writer's
        // first line shows as -1089042.
        system_.SetNow(Time(7, 31, 13, 5, 9, 42));
        log_.SetPath(GetLogFilePath(system_));
    }
    std::string LogBytes() const { return ReadFileBytes(log_.Path()); }

    CLOG log_{system_};
};

TEST_F(LogWriterTest, EveryRecordIsALineEndFollowedByTheLine) {
    log_.Write("first");
    // Eight milliseconds later, hence the [-8] in the second record.
    system_.SetNow(Time(7, 31, 13, 5, 9, 50));
    log_.WriteTagged("tag", "second %d", 2);
    EXPECT_EQ(LogBytes(), "\r\n[ 7-31 13: 5: 9. 42],[-1089042],first\r\n[ 7-31 13: 5: 9. 50],[-8],[tag]second 2");
}

TEST_F(LogWriterTest, AnExistingFileIsAppendedTo) {
    // The old text has no line end of its own; the one that opens the new record keeps the two
    // apart.
    WriteFile("data/Varnel/ZELTAR/Log/ZELTARLog.log", "from another program");
    log_.Write("ours");
    EXPECT_EQ(LogBytes(), "from another program\r\n[ 7-31 13: 5: 9. 42],[-1089042],ours");
}

TEST_F(LogWriterTest, OutsideTextGoesInUnchangedAndAsEightBitText) {
    // The percent signs arrive as an argument, not as the format, so they must reach the file
    // literally.
    log_.WriteTagged("the fub firmware file name is:", "%s", "fw_100%.bin %s%d%n");
    log_.Write("%s", "caf\xC3\xA9 \xE2\x82\xAC");
    const std::vector<std::string> records = SplitRecords(LogBytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], "[ 7-31 13: 5: 9. 42],[-1089042],[the fub firmware file name is:]fw_100%.bin %s%d%n");
    // Written in the same millisecond as the line before, so it has no elapsed piece.
    EXPECT_EQ(records[2], "[ 7-31 13: 5: 9. 42],caf\xE9 ?");
}

TEST_F(LogWriterTest, UnwritableLinesAreSkippedWithoutTouchingTheStampOrTheLock) {
    std::vector<std::string> observed;
    log_.SetLineObserver([&observed](const std::string& line) { observed.push_back(line); });
    const std::string goodPath = log_.Path();
    // Three paths that cannot be opened for appending: an empty one, a file in a folder that does
    // not exist, and a folder.
    for (const std::string& badPath : {std::string(), At("missing/folder/ZELTARLog.log"), At("data")}) {
        log_.SetPath(badPath);
        log_.Write("skipped");
        EXPECT_FALSE(std::filesystem::exists(At("missing")));
    }
    // A second writer must get the lock, so the skipped writes released it.
    CLOG other(system_);
    other.SetPath(goodPath);
    other.Write("other");
    log_.SetPath(goodPath);
    log_.Write("%s", "\xC3\xA9");
    const std::vector<std::string> records = SplitRecords(LogBytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], "[ 7-31 13: 5: 9. 42],[-1089042],other");
    // The previous stamp is still 0: the skipped lines were never formatted.
    EXPECT_EQ(records[2], "[ 7-31 13: 5: 9. 42],[-1089042],\xE9");
    // The observer saw just the line that log_ really wrote, and saw it as UTF-8, while the file
    // holds the single byte \xE9. The line of the other writer does not pass through it.
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0], "[ 7-31 13: 5: 9. 42],[-1089042],\xC3\xA9");
}

// The path was set while the folder existed; a write must neither fail loudly nor create the
// folder again.
TEST_F(LogWriterTest, ALogFolderDeletedAfterStartSkipsLinesSilently) {
    std::filesystem::remove_all(At("data"));
    log_.Write("lost");
    EXPECT_FALSE(std::filesystem::exists(log_.Path()));
}

TEST_F(LogWriterTest, ThreadsSharingOneWriterNeverMixTheirLines) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run.
        threads.emplace_back([this, t] {
            const std::string payload(200, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) log_.Write("%d %d %s", t, i, payload.c_str());
        });
    }
    // All threads must have finished before the file is read, or records would be missing.
    for (std::thread& thread : threads) thread.join();

    std::vector<int> next(kThreads, 0);
    const std::vector<std::string> records = SplitRecords(LogBytes());
    ASSERT_EQ(records.size(), static_cast<size_t>(kThreads * kLines + 1));
    for (size_t r = 1; r < records.size(); ++r) {
        const std::string& record = records[r];
        // With the clock standing still, lines with and without an elapsed piece alternate. The
        // last "],” ends the stamp or that piece, whichever comes later, and the message follows
        // it in both forms.
        const size_t message = record.rfind("],") + 2;
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(record.c_str() + message, "%d %d", &t, &i), 2) << record;
        ASSERT_TRUE(t >= 0 && t < kThreads) << record;
        // Threads may interleave in any way, but the lines of one thread must keep their order
        // without gaps.
        EXPECT_EQ(i, next[t]++) << record;
        // The last 201 bytes are the space and the 200 letters of the thread that the record
        // names, so a foreign piece within them would show.
        EXPECT_EQ(record.substr(record.size() - 201), " " + std::string(200, static_cast<char>('a' + t))) << record;
    }
}

}  // namespace
}  // namespace zeltar::test
