#pragma once
// Starts programs of this build from tests: the log writer helper and the
// package tool, which lie beside the test executable.
#include <string>
#include <vector>

namespace zeltar::test {

// Full path of a program built beside the running test executable.
std::string SiblingProgram(const std::string& name);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args; its standard output and error go to outputPath.
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& outputPath);
    // Waits for the end; the exit code, or -1 when it cannot be told.
    int Wait();

private:
    struct Handle;
    Handle* handle_ = nullptr;
};

// Runs a program to its end; the exit code, with its output in output.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputPath,
               std::string& output);

std::string ReadFileBytes(const std::string& path);

}  // namespace zeltar::test
