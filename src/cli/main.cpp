// zeltar-updater-cli: the updater on a terminal.
#include <iostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/system_services.h"
#include "base/terminal.h"
#include "cli/cli_run.h"
#include "frontend/platform_session_host.h"

// Gathers the process's streams, terminal tests and platform services into a CliHost and returns
// the run's status as the process's own.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Both owners are declared before host and outlive it: host.sleeper is a bare pointer, and the
    // session host is built from a reference.
    std::unique_ptr<zeltar::SystemServices> system = zeltar::CreatePlatformSystemServices();
    std::unique_ptr<zeltar::Sleeper> exactWaits = zeltar::CreatePlatformSleeper();

    zeltar::CliHost host;
    host.session = zeltar::PlatformSessionHost(*system);
    host.sleeper = exactWaits.get();
    host.in = &std::cin;
    host.out = &std::cout;
    host.err = &std::cerr;
    host.inIsTerminal = zeltar::StdinIsTerminal();
    host.outIsTerminal = zeltar::StdoutIsTerminal();
    host.holdInterrupts = zeltar::HoldInterrupts;
    return zeltar::RunUpdaterCli(args, host);
}
