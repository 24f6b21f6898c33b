/*
 * Finds a piece's double-size image by doubling its rectangle and reading that area of the file
 * with the same name in the 2x folder.
 */
#include "skin/detail_skin.h"

#include "skin/skin_files.h"

namespace zeltar {

DetailSkin::DetailSkin(ImageCodec& codec, const std::string& programFolder, char separator)
    : codec_(codec),
      folder_(programFolder + separator + kSkinFolderName + separator + kDetailFolderName),
      separator_(separator) {}

const SkinImage* DetailSkin::At(int scale, DetailPiece& piece) {
    if (scale < 2) return nullptr;
    if (!piece.read) {
        // Set before the checks and the read, so a failure is also remembered: later calls return
        // the null image until Reset.
        piece.read = true;
        const SkinFile* file = SkinFileOfSlot(piece.piece.slot);
        const SkinRect& rect = piece.piece.rect;
        if (file == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return nullptr;
        bool fileRead = false;
        // Left 10 and right 30 become x 20 and width 40.
        piece.image = codec_.LoadImageFileArea(folder_ + separator_ + file->fileName, 2 * rect.left, 2 * rect.top,
                                               2 * (rect.right - rect.left), 2 * (rect.bottom - rect.top), fileRead);
    }
    return piece.image.get();
}

}  // namespace zeltar
