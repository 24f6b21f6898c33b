#include "skin/skin_set.h"

#include <climits>
#include <cstdint>
#include <utility>

namespace zeltar {

SkinSet::SkinSet(ImageCodec& codec, std::string programFolder, char separator, Loading loading)
    : codec_(codec), programFolder_(std::move(programFolder)), separator_(separator), loading_(loading) {}

void SkinSet::SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

void SkinSet::LoadSlot(size_t index) {
    // Marked first: a missing file is still read only once.
    if (slotRead_[index]) return;
    slotRead_[index] = true;
    slots_[index] = codec_.LoadImageFile(SkinFilePath(programFolder_, separator_, static_cast<int>(index) + 1));
}

const SkinImage* SkinSet::GetSkinImage(int slot) {
    std::lock_guard<std::mutex> hold(loadLock_);
    if (!loaded_ && loading_ == Loading::AllAtFirstUse) {
        for (const SkinFile& file : SkinFiles()) LoadSlot(static_cast<size_t>(file.slot - 1));
    }
    loaded_ = true;
    if (slot < 1 || slot > kSkinSlotCount) return nullptr;
    LoadSlot(static_cast<size_t>(slot - 1));
    return slots_[static_cast<size_t>(slot - 1)].get();
}

void SkinSet::KeepOnly(int keep) {
    std::lock_guard<std::mutex> hold(loadLock_);
    for (size_t index = 0; index < slots_.size(); ++index) {
        if (static_cast<int>(index) + 1 == keep || slots_[index] == nullptr) continue;
        slots_[index].reset();
        slotRead_[index] = false;
    }
}

std::unique_ptr<SkinImage> SkinSet::CutSkinImage(const SkinImage* image, const SkinRect& rect) {
    if (image == nullptr) {
        if (onFailure_) onFailure_();
        return nullptr;
    }
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    if (width > INT32_MAX || height > INT32_MAX) return nullptr;
    return CutImage(codec_, image, rect.left, rect.top, static_cast<int>(width), static_cast<int>(height));
}

std::unique_ptr<SkinImage> SkinSet::CutSkinPiece(const SkinPiece& piece) {
    const int64_t width = int64_t{piece.rect.right} - piece.rect.left;
    const int64_t height = int64_t{piece.rect.bottom} - piece.rect.top;
    if (loading_ == Loading::EachOnFirstUse && piece.slot >= 1 && piece.slot <= kSkinSlotCount && width <= INT32_MAX &&
        height <= INT32_MAX) {
        std::lock_guard<std::mutex> hold(loadLock_);
        const size_t index = static_cast<size_t>(piece.slot - 1);
        if (!slotRead_[index]) {
            // A piece of an image that is not decoded is read alone: a
            // screen's buttons take a few rows of an image the size of the
            // window, whose other rows it never paints.
            bool fileRead = false;
            std::unique_ptr<SkinImage> cut =
                codec_.LoadImageFileArea(SkinFilePath(programFolder_, separator_, piece.slot), piece.rect.left,
                                         piece.rect.top, static_cast<int>(width), static_cast<int>(height), fileRead);
            if (fileRead) return cut;
            // A missing or damaged file is looked for once, as when its
            // image is asked for, and reported below.
            slotRead_[index] = true;
        }
    }
    return CutSkinImage(GetSkinImage(piece.slot), piece.rect);
}

std::string SkinFontPath(const std::string& programFolder, char separator) {
    return programFolder + separator + kSkinFolderName + separator + kSkinFontFileName;
}

}  // namespace zeltar
