#pragma once
// Runs the terminal front end in-process against a program folder, a
// simulated mouse and a trace file made for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/system_services.h"
#include "base/whole_file.h"
#include "cli/cli_run.h"
#include "support/trace_reader.h"
#include "package/firmware_package.h"
#include "support/fake_system_services.h"
#include "support/scratch_folder.h"

namespace zeltar::test {

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<TraceEvent> trace;
    std::vector<std::string> badTraceLines;
};

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Path("program"));
        std::filesystem::create_directories(Path("appdata"));
        // The log stays inside the test's folder.
        system_.SetAppDataFolder(Path("appdata"));
    }

    std::string Path(const std::string& name) const { return folder_.Join(name); }
    std::string ProgramFolder() const { return Path("program"); }
    // A file in the program folder as the updater writes its path.
    std::string ProgramFolderPath(const std::string& name) const {
        return ProgramFolder() + system_.PathSeparator() + name;
    }
    std::string TracePath() const { return Path("trace.jsonl"); }

    void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    static std::string ReadFile(const std::string& path) {
        std::string bytes;
        ReadWholeFile(path, bytes, kNoSizeLimit);
        return bytes;
    }

    // config.ini naming a package of blockCount blocks with the given version.
    void MakeProgramFolder(uint16_t packageVersion, int blockCount) {
        char versionText[16];
        std::snprintf(versionText, sizeof versionText, "%u.%02u", packageVersion / 100u, packageVersion % 100u);
        std::string name = std::string("ZELTAR_Firmware_") + versionText + ".bin";
        WriteFile(ProgramFolder() + "/config.ini",
                  std::string("[Firmware]\r\nVersion=") + versionText + "\r\nName=" + name + "\r\n");
        std::vector<uint8_t> image(static_cast<size_t>(blockCount) * 1024);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>((i * 7 + i / 1024) & 0xFF);
        auto package = BuildSingleImagePackage(packageVersion, image);
        WriteFile(ProgramFolder() + "/" + name, std::string(package.begin(), package.end()));
    }

    std::string Profile(const std::string& text) {
        std::string path = Path("mouse.ini");
        WriteFile(path, text);
        return path;
    }

    // Runs with --program-folder, --simulate, --virtual-time and --trace,
    // then the extra arguments.
    CliResult RunSimulated(const std::string& profileText, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--program-folder", ProgramFolder(), "--simulate", Profile(profileText),
                                         "--virtual-time",   "--trace",       TracePath()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }

    CliResult Run(const std::vector<std::string>& args) {
        std::istringstream in(input);
        std::ostringstream out, err;
        CliHost host;
        host.session.system = &system_;
        host.in = &in;
        host.out = &out;
        host.err = &err;
        host.inIsTerminal = inIsTerminal;
        host.outIsTerminal = false;
        host.session.openNativeBackend = [this]() -> std::unique_ptr<HidPlatform> {
            ++backendsOpened;
            return nativeBackend ? nativeBackend() : nullptr;
        };
        host.session.acquireSingleInstance = [this]() -> std::unique_ptr<SingleInstanceLock> {
            if (instanceHeld) return nullptr;
            return std::make_unique<SingleInstanceLock>();
        };
        host.holdInterrupts = [this](bool hold) { holds.push_back(hold); };
        host.session.accessDeniedHelp = "help";
        host.session.environment = [this](const std::string& name) {
            const auto found = environment.find(name);
            return found == environment.end() ? std::string() : found->second;
        };

        CliResult result;
        result.code = RunUpdaterCli(args, host);
        result.out = out.str();
        result.err = err.str();
        result.trace = ReadTrace(ReadFile(TracePath()), &result.badTraceLines);
        return result;
    }

    // What the user types, and whether a terminal asks.
    std::string input;
    bool inIsTerminal = false;
    bool instanceHeld = false;
    std::map<std::string, std::string> environment;  // what the run finds in its environment
    int backendsOpened = 0;
    // The platform's backend for runs without --simulate; none by default.
    std::function<std::unique_ptr<HidPlatform>()> nativeBackend;
    std::vector<bool> holds;  // the calls of holdInterrupts, in order
    FakeSystemServices system_;

private:
    ScratchFolder folder_;
};

// Events of one kind, in order.
inline std::vector<TraceEvent> EventsOf(const std::vector<TraceEvent>& trace, const std::string& event) {
    std::vector<TraceEvent> found;
    for (const auto& e : trace) {
        if (e.Event() == event) found.push_back(e);
    }
    return found;
}

inline std::vector<std::string> ScreensOf(const std::vector<TraceEvent>& trace) {
    std::vector<std::string> screens;
    for (const auto& e : EventsOf(trace, "screen")) screens.push_back(e.Get("screen"));
    return screens;
}

}  // namespace zeltar::test
