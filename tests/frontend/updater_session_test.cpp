// Where the session's trace goes: --trace must be writable or the run is
// refused; a file named only by ZELTAR_TRACE that cannot be written is a
// warning, and the run goes on without a trace.
#include "frontend/updater_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/exit_codes.h"
#include "base/whole_file.h"
#include "support/fake_system_services.h"
#include "support/no_hid_interfaces.h"
#include "support/scratch_folder.h"

namespace zeltar::test {
namespace {

class UpdaterSessionTrace : public ::testing::Test {
protected:
    // The host gets a pointer to system_ and a lambda that reads environment_ through this. host_
    // is declared last and so is destroyed first, before the members it refers to. The backend
    // finds no interfaces, so no mouse is needed.
    UpdaterSessionTrace() {
        host_.system = &system_;
        host_.openNativeBackend = [] { return std::make_unique<NoHidInterfaces>(); };
        host_.acquireSingleInstance = [] { return std::make_unique<SingleInstanceLock>(); };
        host_.environment = [this](const std::string& name) {
            // The map is searched at the time of the call, so a case can change the variable after
            // the host is set up. find leaves the map as it is when the name is missing.
            const auto found = environment_.find(name);
            return found == environment_.end() ? std::string() : found->second;
        };
    }

    std::string Writable(const std::string& name) const { return folder_.Join(name); }
    // The folder in this path is never created, so opening a file in it for writing fails.
    std::string Unwritable(const std::string& name) const { return folder_.Join("no-such-folder/" + name); }

    static std::string Read(const std::string& path) {
        std::string bytes;
        ReadWholeFile(path, bytes, kNoSizeLimit);
        return bytes;
    }

    ScratchFolder folder_;
    FakeSystemServices system_;
    std::map<std::string, std::string> environment_;
    SessionHost host_;
};

TEST_F(UpdaterSessionTrace, OnlyTheEnvironmentsFileMayFailWithoutEndingTheRun) {
    const struct {
        const char* name;
        std::string option;       // --trace
        std::string environment;  // ZELTAR_TRACE
        bool begins;
        std::string message;  // the refusal, or the warning of a run that goes on
        std::string traced;   // the file that holds the run's trace, if any
    } cases[] = {
        {"option unwritable", Unwritable("option.jsonl"), "", false,
         "cannot write the trace file " + Unwritable("option.jsonl"), ""},
        {"option unwritable beside a good environment", Unwritable("option.jsonl"), Writable("env.jsonl"), false,
         "cannot write the trace file " + Unwritable("option.jsonl"), ""},
        {"environment unwritable", "", Unwritable("env.jsonl"), true,
         "cannot write the trace file " + Unwritable("env.jsonl") +
             " that ZELTAR_TRACE names; the run goes on without a trace",
         ""},
        {"option wins over an unwritable environment", Writable("option.jsonl"), Unwritable("env.jsonl"), true, "",
         Writable("option.jsonl")},
        {"environment writable", "", Writable("env.jsonl"), true, "", Writable("env.jsonl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder. Without this, the option.jsonl written by the fourth case
        // would still be there in the fifth, which expects only env.jsonl.
        std::filesystem::remove(Writable("option.jsonl"));
        std::filesystem::remove(Writable("env.jsonl"));
        // Set in every case, even to an empty string, so that the path of the case before does not
        // carry over.
        environment_[kTraceEnvironmentVariable] = c.environment;
        SessionOptions options;
        options.traceFile = c.option;
        options.virtualTime = true;
        UpdaterSession session(host_);
        ASSERT_EQ(session.Begin(options), c.begins);
        if (!c.begins) {
            EXPECT_EQ(session.Refusal().code, kExitFailure);
            EXPECT_EQ(session.Refusal().message, c.message);
            // A refused run reports its problem once, as the refusal and not as a warning too.
            EXPECT_TRUE(session.Warning().empty());
            continue;
        }
        // For the cases with a good trace the message is empty, so this also checks that no
        // needless warning is given.
        EXPECT_EQ(session.Warning(), c.message);
        ASSERT_TRUE(session.Connect(nullptr));
        // End comes before the files are read, because the exit line searched for below belongs to
        // the end of the run.
        EXPECT_EQ(session.End(kExitSuccess), "");
        // Both files are looked at in each case: the one that lost must not even be created. Where
        // traced is empty, neither path matches it and both must be absent.
        for (const std::string& file : {Writable("option.jsonl"), Writable("env.jsonl")}) {
            if (file == c.traced) {
                EXPECT_NE(Read(file).find("\"event\":\"exit\""), std::string::npos) << file;
            } else {
                EXPECT_FALSE(std::filesystem::exists(file)) << file;
            }
        }
    }
}

}  // namespace
}  // namespace zeltar::test
