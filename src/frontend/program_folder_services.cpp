/*
 * Passes system services through to inner_, except that ExecutablePath names a file inside the
 * chosen folder. Code that derives the program folder from the executable's path thus ends up in
 * that folder, while files, locks and the time still come from inner_. It is held by reference and
 * must outlive this object.
 */
#include "frontend/program_folder_services.h"

#include <utility>

namespace zeltar {

namespace {
// The executable's name inside the folder; only the folder part is ever used.
constexpr const char* kExecutableName = "zeltar-updater-cli";
}  // namespace

// Strips separators while more than one character is left, so "/opt/x//" becomes "/opt/x" and "/"
// stays as it is. An empty folder comes back empty.
std::string WithoutTrailingSeparators(const std::string& folder, char separator) {
    std::string result = folder;
    auto isSeparator = [&](char c) { return c == '/' || c == separator; };
    while (result.size() > 1 && isSeparator(result.back())) {
        // "C:\" stays a drive root.
        if (result.size() == 3 && result[1] == ':') break;
        // Several separators after a drive are reduced too, until the three characters of the root
        // remain and the check above stops the loop.
        result.pop_back();
    }
    return result;
}

ProgramFolderServices::ProgramFolderServices(SystemServices& inner, std::string folder)
    : inner_(inner), folder_(std::move(folder)) {}

char ProgramFolderServices::PathSeparator() const { return inner_.PathSeparator(); }

std::string ProgramFolderServices::ExecutablePath() {
    // A root folder keeps its own separator; the program folder is then the
    // text before that separator, which every platform reads as the root.
    char last = folder_.empty() ? '\0' : folder_.back();
    // Adds a separator only where none is there: "/" gives "/zeltar-updater-cli", and "/opt/x"
    // gives "/opt/x/zeltar-updater-cli" where the separator is '/'.
    if (last == '/' || last == inner_.PathSeparator()) return folder_ + kExecutableName;
    return folder_ + inner_.PathSeparator() + kExecutableName;
}

std::string ProgramFolderServices::AppDataFolder() { return inner_.AppDataFolder(); }

bool ProgramFolderServices::PathExists(const std::string& path) { return inner_.PathExists(path); }

bool ProgramFolderServices::IsFolder(const std::string& path) { return inner_.IsFolder(path); }

bool ProgramFolderServices::CreateFolder(const std::string& path) { return inner_.CreateFolder(path); }

std::string ProgramFolderServices::ReadProfileString(const std::string& path, const std::string& section,
                                                     const std::string& key, size_t maxChars) {
    return inner_.ReadProfileString(path, section, key, maxChars);
}

std::unique_ptr<InputFile> ProgramFolderServices::OpenForRead(const std::string& path) {
    return inner_.OpenForRead(path);
}

std::unique_ptr<AppendFile> ProgramFolderServices::OpenForAppend(const std::string& path) {
    return inner_.OpenForAppend(path);
}

std::unique_ptr<AppendFile> ProgramFolderServices::CreateForWrite(const std::string& path) {
    return inner_.CreateForWrite(path);
}

std::unique_ptr<NamedLock> ProgramFolderServices::OpenNamedLock(const std::string& name) {
    return inner_.OpenNamedLock(name);
}

LocalTime ProgramFolderServices::Now() { return inner_.Now(); }

bool ProgramFolderServices::TopLevelWindowExists(const std::string& title) {
    return inner_.TopLevelWindowExists(title);
}

}  // namespace zeltar
