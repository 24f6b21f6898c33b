#pragma once
// The skin set: the 32 images of the skin folder, loaded on first use and
// kept for the rest of the process, and the cut that every screen makes
// from them for its controls.
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/view.h"
#include "skin/skin_files.h"
#include "skin/skin_image.h"

namespace zeltar {

// Shown when a screen cuts from a skin image that is missing or undecodable.
constexpr const char* kSkinLoadFailedMessage = "UI load failed!";

class SkinSet {
public:
    // Reports a cut from a missing image; the front end shows
    // kSkinLoadFailedMessage and asks the program to end.
    using FailureHandler = std::function<void()>;

    // When the files are read and decoded. Either way a slot's image is
    // decoded at most once, and a missing file gives null at the same calls.
    enum class Loading {
        AllAtFirstUse,   // the first call reads every slot
        EachOnFirstUse,  // a slot is read when it is first asked for: screens
                         // never shown cost no memory; a piece cut from a
                         // slot not read is read alone, its image not kept
    };

    // programFolder and separator locate the skin folder (see skin_files.h).
    SkinSet(ImageCodec& codec, std::string programFolder, char separator, Loading loading = Loading::AllAtFirstUse);

    void SetFailureHandler(FailureHandler handler);

    // The image of a slot (1..32), or null when its file was missing, could
    // not be decoded, or the slot does not exist. Slots are loaded as the
    // loading mode says, each at most once, even when its file is missing.
    const SkinImage* GetSkinImage(int slot);
    // Frees the images of every slot but keep: a screen that is left needs
    // none of its images again, its controls holding cuts of their own. A
    // freed slot is read again when next asked for; a slot whose file was
    // missing keeps its null, so it is still read once and reported at the
    // same calls.
    void KeepOnly(int keep);

    // A new image of rect cut from image. A null image (a missing skin file)
    // is reported to the failure handler and gives null; a rectangle that
    // leaves the image gives null without a report.
    std::unique_ptr<SkinImage> CutSkinImage(const SkinImage* image, const SkinRect& rect);
    // The same for a piece named by slot.
    std::unique_ptr<SkinImage> CutSkinPiece(const SkinPiece& piece);

    ImageCodec& Codec() { return codec_; }
    // Where the skin folder is (see skin_files.h): its 2x set is beside the files.
    const std::string& ProgramFolder() const { return programFolder_; }
    char Separator() const { return separator_; }

private:
    void LoadSlot(size_t index);

    ImageCodec& codec_;
    std::string programFolder_;
    char separator_;
    Loading loading_;
    FailureHandler onFailure_;
    std::mutex loadLock_;
    bool loaded_ = false;
    std::array<bool, kSkinSlotCount> slotRead_{};
    std::array<std::unique_ptr<SkinImage>, kSkinSlotCount> slots_;
};

// The font file that the labels' face comes from.
std::string SkinFontPath(const std::string& programFolder, char separator);

}  // namespace zeltar
