// Appends lines to a log file through CLOG, as one of several processes
// writing at once: log_writer <log file> <writer number> <line count>.
// Each line carries the writer's number, its running number and a long
// payload of the writer's own letter, so that a reader can tell a lost or
// mixed line.
#include <cstdlib>
#include <string>

#include "base/system_services.h"
#include "log/clog.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::unique_ptr<zeltar::SystemServices> system = zeltar::CreatePlatformSystemServices();
    const int writer = std::atoi(argv[2]);
    const int lines = std::atoi(argv[3]);
    const std::string payload(300, static_cast<char>('a' + writer % 26));
    {
        zeltar::CLOG log(*system);
        log.SetPath(argv[1]);
        for (int i = 0; i < lines; ++i) log.WriteTagged("writer", "%d %05d %s", writer, i, payload.c_str());
    }
    return 0;
}
