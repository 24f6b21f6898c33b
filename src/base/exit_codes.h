#pragma once
// The exit status of every program of the project: the updaters' front ends
// and the package tool end alike for the same kind of end.
namespace zeltar {

enum ExitCode : int {
    kExitSuccess = 0,   // the run did what was asked (an updater: the mouse is up to date or updated)
    kExitFailure = 1,   // any other end: a refused file, a device failure, ...
    kExitDeclined = 2,  // the user declined the offered update (terminal front end)
    kExitUpdateAvailable = 2,  // a check only (--check) found an update or a downgrade to offer
    kExitUsage = 64,    // a usage error: the command line cannot be used (sysexits' EX_USAGE)
};

}  // namespace zeltar
