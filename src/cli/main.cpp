// zeltar-updater-cli: the updater on a terminal.
#include <iostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/single_instance.h"
#include "base/system_services.h"
#include "cli/cli_run.h"
#include "base/terminal.h"
#include "device/native_hid_platform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<zeltar::SystemServices> system = zeltar::CreatePlatformSystemServices();
    std::unique_ptr<zeltar::Sleeper> exactWaits = zeltar::CreatePlatformSleeper();

    zeltar::CliHost host;
    host.system = system.get();
    host.sleeper = exactWaits.get();
    host.in = &std::cin;
    host.out = &std::cout;
    host.err = &std::cerr;
    host.inIsTerminal = zeltar::StdinIsTerminal();
    host.outIsTerminal = zeltar::StdoutIsTerminal();
    host.openHidBackend = zeltar::CreateNativeHidPlatform;
    host.acquireSingleInstance = [] { return zeltar::AcquireSingleInstance(zeltar::kSingleInstanceName); };
    host.holdInterrupts = zeltar::HoldInterrupts;
    host.accessDeniedHelp = zeltar::NativeAccessDeniedHelp();
    host.environment = zeltar::PlatformEnvironmentVariable;
    return zeltar::RunUpdaterCli(args, host);
}
