// The skin file table and its look-ups.
#include "skin/skin_files.h"

#include <gtest/gtest.h>

namespace zeltar {
namespace {

// A slot is the table index plus one, so 0 is free to mean "no such file". Sets 1 to 9 take three
// slots each; set 10 has only 28 and 29, which puts set 11 at 30 to 32.
TEST(SkinFiles, SlotsAreTheTableOrderAndSetTenHasNoPush) {
    const auto& files = SkinFiles();
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].slot, static_cast<int>(i) + 1);
    EXPECT_STREQ(files[0].fileName, "01 Firmware incorrect Normal.bmp");
    EXPECT_STREQ(files[31].fileName, "11 Please exit Push.bmp");
    EXPECT_EQ(SkinSlot(10, SkinState::Normal), 28);
    EXPECT_EQ(SkinSlot(10, SkinState::Hover), 29);
    EXPECT_EQ(SkinSlot(10, SkinState::Push), 0);
    EXPECT_EQ(SkinSlot(11, SkinState::Push), 32);
    EXPECT_EQ(SkinSlot(12, SkinState::Normal), 0);
    EXPECT_EQ(SkinFileOfSlot(0), nullptr);
    EXPECT_EQ(SkinFileOfSlot(33), nullptr);
}

TEST(SkinFiles, SetNamesComeFromTheFileNames) {
    const std::pair<int, const char*> names[] = {
        {1, "Firmware incorrect"}, {2, "Can not find"},        {3, "Firmware up to date"},
        {4, "Firmware Newer"},     {5, "Update firmware"},     {6, "encountered problem"},
        {7, "Update Completed"},   {8, "Complete"},            {9, "Successfully update"},
        {10, "Firmware update"},   {11, "Please exit"},        {12, ""},
    };
    // Set 12 lies past the table and gives an empty name.
    for (const auto& n : names) EXPECT_EQ(SkinSetName(n.first), n.second) << n.first;
}

// The separator is an argument, so both path styles can be checked on one platform. Slot 13 is the
// first of set 5, as four sets of three come before it. Slot 40 gives an empty path, not the bare
// folder.
TEST(SkinFiles, FilePathJoinsFolderAndNameWithTheSeparator) {
    EXPECT_EQ(SkinFilePath("/opt/up", '/', 13), "/opt/up/ZELTARUpdater_Skins/05 Update firmware Normal.bmp");
    EXPECT_EQ(SkinFilePath("C:\\Up", '\\', 29), "C:\\Up\\ZELTARUpdater_Skins\\10 Firmware update Hover.bmp");
    EXPECT_EQ(SkinFilePath("C:\\Up", '\\', 40), "");
}

}  // namespace
}  // namespace zeltar
