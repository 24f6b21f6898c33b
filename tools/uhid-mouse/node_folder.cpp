/*
 * Keeps a private folder of device nodes that match the kernel's hidraw nodes for given devices.
 * Add polls sysfs until a node carries the device's unique id, reads its major and minor numbers,
 * waits for earlier nodes to be let go and then makes a node of the same name. RemoveAll unlinks
 * the nodes and hands their paths to the list that the next Add waits on.
 */
#include "node_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace zeltar {

namespace {

// The kernel makes the node when a driver has taken the device, which under
// emulation can take a while.
constexpr int kNodeWaitMs = 10000;
constexpr int kNodePollMs = 10;
// A program that never lets go of a removed node does not keep the mouse
// away for longer than this.
constexpr int kReleaseWaitMs = 30000;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether a process of the process folder (/proc) has one of the paths
// open: under that name, or as "PATH (deleted)" once the name has gone.
bool AnyOpen(const std::string& processFolder, const std::vector<std::string>& paths) {
    DIR* processes = opendir(processFolder.c_str());
    // A process folder that cannot be opened counts as nothing open, so the wait ends at once.
    if (!processes) return false;
    bool open = false;
    // Once a match is found, both loops get null instead of another entry and end, which still
    // lets each folder be closed.
    while (dirent* process = open ? nullptr : readdir(processes)) {
        if (!std::isdigit(static_cast<unsigned char>(process->d_name[0]))) continue;
        const std::string fdFolder = processFolder + "/" + process->d_name + "/fd";
        DIR* fds = opendir(fdFolder.c_str());
        if (!fds) continue;
        while (dirent* fd = open ? nullptr : readdir(fds)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink((fdFolder + "/" + fd->d_name).c_str(), target, sizeof target);
            if (length <= 0) continue;
            // readlink adds no terminating null, so the name is built from the returned length.
            const std::string name(target, static_cast<size_t>(length));
            for (const auto& path : paths) open = open || name == path || name == path + " (deleted)";
        }
        closedir(fds);
    }
    closedir(processes);
    return open;
}

}  // namespace

void NodeFolder::WaitUntilReleased() {
    // Only the sleeps are counted, at most 3000 of 10 ms; the scans of the process folder come on
    // top.
    for (int waited = 0; waited < kReleaseWaitMs && AnyOpen(processes_, released_); waited += kNodePollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kNodePollMs));
    }
    // Cleared after a timeout too, so the next node of the same set does not wait for the same
    // paths again.
    released_.clear();
}

std::string NodeFolder::FindNode(const std::string& uniq) const {
    // The closing newline makes the whole id match: "77.1" is not found in the entry of "77.12".
    const std::string wanted = "HID_UNIQ=" + uniq + "\n";
    std::string found;
    DIR* folder = opendir(hidrawClass_.c_str());
    if (!folder) return found;
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, 6, "hidraw") != 0) continue;
        if (ReadFile(hidrawClass_ + "/" + name + "/device/uevent").find(wanted) != std::string::npos) {
            found = name;
            break;
        }
    }
    closedir(folder);
    return found;
}

bool NodeFolder::Add(const std::string& uniq, std::string& error) {
    std::string node;
    for (int waited = 0; node.empty() && waited < kNodeWaitMs; waited += kNodePollMs) {
        node = FindNode(uniq);
        if (node.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(kNodePollMs));
    }
    unsigned major = 0, minor = 0;
    char colon = 0;
    // The dev file holds the numbers as "major:minor", so "241:3" is read as 241, a colon and 3.
    std::istringstream number(ReadFile(hidrawClass_ + "/" + node + "/dev"));
    if (node.empty() || !(number >> major >> colon >> minor) || colon != ':') {
        error = "no hidraw node came for the device " + uniq;
        return false;
    }
    WaitUntilReleased();
    const std::string path = folder_ + "/" + node;
    if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(major, minor)) != 0) {
        error = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    // Only nodes made here are listed. A name that already exists makes mknod fail, and RemoveAll
    // then leaves that file alone.
    made_.push_back(path);
    return true;
}

void NodeFolder::RemoveAll() {
    for (const auto& path : made_) ::unlink(path.c_str());
    released_.insert(released_.end(), made_.begin(), made_.end());
    made_.clear();
}

}  // namespace zeltar
