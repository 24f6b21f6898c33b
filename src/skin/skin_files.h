#pragma once
// The 32 files of the skin folder, in load order. A slot number (1..32) is
// a file's place in this table; screens name skin pieces by slot, and each
// front end loads the images behind the slots in its own way. The build
// draws the files, wording and buttons included, from tools/skingen/skin.json.
#include <array>
#include <string>

namespace zeltar {

// The skin folder's name inside the program folder.
constexpr const char* kSkinFolderName = "ZELTARUpdater_Skins";
// The font file in the skin folder and the face name that the labels ask for.
constexpr const char* kSkinFontFileName = "NeoSans-Light.otf";
constexpr int kSkinSlotCount = 32;

enum class SkinState { Normal, Hover, Push };

struct SkinFile {
    int slot;              // 1..32
    const char* fileName;  // without a leading separator
    int set;               // the screen number that the set belongs to
    SkinState state;
};

const std::array<SkinFile, kSkinSlotCount>& SkinFiles();

// The slot of a set's image in a state; 0 when the skin has no such file
// (set 10 has no Push image, and there is no set outside 01..11 but 08).
int SkinSlot(int set, SkinState state);

// The entry of a slot; null for a slot outside 1..32.
const SkinFile* SkinFileOfSlot(int slot);

// A set's name as its file names carry it ("Firmware incorrect", ...);
// empty text for a set the skin does not have.
std::string SkinSetName(int set);

// The full path of a slot's file: skin folder + separator + file name.
std::string SkinFilePath(const std::string& programFolder, char separator, int slot);

}  // namespace zeltar
