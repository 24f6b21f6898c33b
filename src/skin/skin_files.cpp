/*
 * Maps between slot numbers, image sets with their states, and file names, all from one constant
 * table. SkinSlot searches the table, SkinFileOfSlot indexes it directly, and the name and path
 * functions go through these two. Slot 0 means no such file, and SkinFileOfSlot turns it into
 * null, so a failed search can be passed straight on. Paths are only put together here; the disk
 * is not touched.
 */
#include "skin/skin_files.h"

#include <cstring>

namespace zeltar {

namespace {

// Row order matters: the entry for slot n must stand at index n - 1, because SkinFileOfSlot
// indexes without comparing the slot field.
const std::array<SkinFile, kSkinSlotCount> kFiles = {{
    {1, "01 Firmware incorrect Normal.bmp", 1, SkinState::Normal},
    {2, "01 Firmware incorrect Hover.bmp", 1, SkinState::Hover},
    {3, "01 Firmware incorrect Push.bmp", 1, SkinState::Push},
    {4, "02 Can not find Normal.bmp", 2, SkinState::Normal},
    {5, "02 Can not find Hover.bmp", 2, SkinState::Hover},
    {6, "02 Can not find Push.bmp", 2, SkinState::Push},
    {7, "03 Firmware up to date Normal.bmp", 3, SkinState::Normal},
    {8, "03 Firmware up to date Hover.bmp", 3, SkinState::Hover},
    {9, "03 Firmware up to date Push.bmp", 3, SkinState::Push},
    {10, "04 Firmware Newer Normal.bmp", 4, SkinState::Normal},
    {11, "04 Firmware Newer Hover.bmp", 4, SkinState::Hover},
    {12, "04 Firmware Newer Push.bmp", 4, SkinState::Push},
    {13, "05 Update firmware Normal.bmp", 5, SkinState::Normal},
    {14, "05 Update firmware Hover.bmp", 5, SkinState::Hover},
    {15, "05 Update firmware Push.bmp", 5, SkinState::Push},
    {16, "06 encountered problem Normal.bmp", 6, SkinState::Normal},
    {17, "06 encountered problem Hover.bmp", 6, SkinState::Hover},
    {18, "06 encountered problem Push.bmp", 6, SkinState::Push},
    {19, "07 Update Completed Normal.bmp", 7, SkinState::Normal},
    {20, "07 Update Completed Hover.bmp", 7, SkinState::Hover},
    {21, "07 Update Completed Push.bmp", 7, SkinState::Push},
    {22, "08 Complete Normal.bmp", 8, SkinState::Normal},
    {23, "08 Complete Hover.bmp", 8, SkinState::Hover},
    {24, "08 Complete Push.bmp", 8, SkinState::Push},
    {25, "09 Successfully update Normal.bmp", 9, SkinState::Normal},
    {26, "09 Successfully update Hover.bmp", 9, SkinState::Hover},
    {27, "09 Successfully update Push.bmp", 9, SkinState::Push},
    {28, "10 Firmware update Normal.bmp", 10, SkinState::Normal},
    {29, "10 Firmware update Hover.bmp", 10, SkinState::Hover},
    {30, "11 Please exit Normal.bmp", 11, SkinState::Normal},
    {31, "11 Please exit Hover.bmp", 11, SkinState::Hover},
    {32, "11 Please exit Push.bmp", 11, SkinState::Push},
}};

// The file names read "NN <set name> <state>.bmp".
constexpr size_t kSetNumberPrefix = 3;  // "NN "

}  // namespace

const std::array<SkinFile, kSkinSlotCount>& SkinFiles() { return kFiles; }

int SkinSlot(int set, SkinState state) {
    // Searched, not calculated: set 10 has only two files, so set 11's Normal image is slot 30,
    // where three files per set would give 31.
    for (const SkinFile& file : kFiles) {
        if (file.set == set && file.state == state) return file.slot;
    }
    return 0;
}

const SkinFile* SkinFileOfSlot(int slot) {
    // Checked before the subtraction, since slot 0 would become a huge index once cast to size_t.
    if (slot < 1 || slot > kSkinSlotCount) return nullptr;
    return &kFiles[static_cast<size_t>(slot - 1)];
}

std::string SkinSetName(int set) {
    const SkinFile* normal = SkinFileOfSlot(SkinSlot(set, SkinState::Normal));
    if (normal == nullptr) return std::string();
    const char* name = normal->fileName + kSetNumberPrefix;
    // The last space ends the set name: "01 Firmware incorrect Normal.bmp" loses its first three
    // characters, then " Normal.bmp", leaving "Firmware incorrect". Each file name needs a space
    // after the prefix, or strrchr gives null.
    const char* stateWord = std::strrchr(name, ' ');
    return std::string(name, static_cast<size_t>(stateWord - name));
}

std::string SkinFilePath(const std::string& programFolder, char separator, int slot) {
    const SkinFile* file = SkinFileOfSlot(slot);
    if (file == nullptr) return std::string();
    return programFolder + separator + kSkinFolderName + separator + file->fileName;
}

}  // namespace zeltar
