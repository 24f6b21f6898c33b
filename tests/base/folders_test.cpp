/*
 * Checks how the program's folder and the log file's path are derived and which folders get made
 * on the way. Most tests go through the fixture's system services, whose executable path and data
 * folder can be set, and look at real folders on disk for the result. The last ones ask the
 * platform's own services instead, and those for Linux steer them through environment variables.
 */
#include <filesystem>

#include "base/folders.h"
#include "support/scratch_folder_fixture.h"

#ifndef _WIN32
#include <cstdlib>

#include "platform/linux/linux_system_services.h"
#include "support/scoped_env.h"
#endif

namespace zeltar::test {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public FoundationTest {
protected:
    // Text written with '/' in the platform's own form.
    std::string Native(std::string path) {
        for (char& c : path) {
            if (c == '/') c = system_.PathSeparator();
        }
        return path;
    }
};

// The separator itself is dropped, so `/opt/up/app` gives `/opt/up`. A path without a separator
// has no folder part and gives an empty string.
TEST_F(FoldersTest, ProgramFolderIsTheExecutablePathCutBeforeItsLastSeparator) {
    const struct {
        const char* executable;
        const char* folder;
    } cases[] = {
        {"C:/Tools/Up/app.exe", "C:/Tools/Up"},
        {"/opt/up/app", "/opt/up"},
        {"app.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        system_.SetExecutablePath(Native(c.executable));
        EXPECT_EQ(GetProgramFolder(system_), Native(c.folder)) << c.executable;
    }
}

// Only the last component is judged by its full stop: `A/B.C` makes just `A`, while `A.B/C` makes
// both folders because `A.B` is not last.
TEST_F(FoldersTest, FolderChainTakesALastComponentWithAFullStopForAFileName) {
    const struct {
        const char* path;
        std::vector<const char*> folders;  // exist afterwards
        std::vector<const char*> absent;   // do not exist afterwards
    } cases[] = {
        {"A/B/log.txt", {"A", "A/B"}, {"A/B/log.txt"}},
        {"A/B.C", {"A"}, {"A/B.C"}},
        {"A.B/C", {"A.B", "A.B/C"}, {}},
        {"A/B/C", {"A", "A/B", "A/B/C"}, {}},
    };
    for (const auto& c : cases) {
        // Each case needs an empty folder of its own, or the `A` made by the first case would
        // satisfy the check of the second.
        ScratchFolder scratch;
        EnsureFolderChain(system_, scratch.Join(c.path));
        for (const char* folder : c.folders) EXPECT_TRUE(fs::is_directory(scratch.Join(folder))) << c.path;
        for (const char* absent : c.absent) EXPECT_FALSE(fs::exists(scratch.Join(absent))) << c.path;
    }
}

TEST_F(FoldersTest, FolderChainLeavesAnExistingFileAlone) {
    WriteFile("log.d", "kept");
    EnsureFolderChain(system_, At("log.d"));
    EXPECT_TRUE(fs::is_regular_file(At("log.d")));
    // Here `log.d` is a parent and would have to be a folder, but a regular file already has that
    // name.
    EnsureFolderChain(system_, At("log.d/inner"));  // cannot be made; nothing breaks
    EXPECT_TRUE(fs::is_regular_file(At("log.d")));
}

// Asking for the path has a side effect: the folders above the log file exist afterwards.
TEST_F(FoldersTest, LogFileLiesBelowTheDataFolderWhoseFoldersAreMadeButNotTheFile) {
    const std::string path = GetLogFilePath(system_);
    EXPECT_EQ(path, At("data/Varnel/ZELTAR/Log/ZELTARLog.log"));
    EXPECT_TRUE(fs::is_directory(At("data/Varnel/ZELTAR/Log")));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FoldersTest, WithoutADataFolderTheLogIsOff) {
    system_.SetAppDataFolder("");
    EXPECT_EQ(GetLogFilePath(system_), "");
}

TEST(PlatformFolders, ExecutablePathNamesThisTestProgram) {
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    const std::string path = system->ExecutablePath();
    // Without a separator rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as
    // the name.
    const std::string name = path.substr(path.rfind(system->PathSeparator()) + 1);
#ifdef _WIN32
    EXPECT_EQ(name, "test_base.exe");
#else
    EXPECT_EQ(name, "test_base");
#endif
    EXPECT_FALSE(system->AppDataFolder().empty());
}

#ifndef _WIN32
TEST(LinuxFolders, DataFolderFollowsTheStateHomeRules) {
    const struct {
        const char* stateHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/var/state", "/home/u", "/var/state"},
        {"relative/state", "/home/u", "/home/u/.local/state"},  // relative values are ignored
        {"", "/home/u", "/home/u/.local/state"},
        {nullptr, "/home/u", "/home/u/.local/state"},
    };
    LinuxSystemServices system;
    // One services object serves all cases while the variables change, so the data folder must be
    // worked out from the environment on each call.
    for (const auto& c : cases) {
        ScopedEnv state("XDG_STATE_HOME", c.stateHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(system.AppDataFolder(), c.expected) << (c.stateHome ? c.stateHome : "(unset)");
    }
}

TEST(LinuxFolders, NoDisplayMeansNoWindowIsFound) {
    ScopedEnv display("DISPLAY", ":9999");
    LinuxSystemServices system;
    EXPECT_FALSE(system.TopLevelWindowExists("ZELTAR Software"));
}
#endif

}  // namespace
}  // namespace zeltar::test
