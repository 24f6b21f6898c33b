#pragma once
// The skin's 2x set: the same 32 files at twice the size in the skin
// folder's "2x" subfolder. A screen of scale 2 or more draws each piece
// from it, read when the piece is first drawn at that scale; a skin
// without the set is drawn from the normal images.
#include <memory>
#include <string>

#include "base/view.h"
#include "skin/skin_image.h"

namespace zeltar {

constexpr const char* kDetailFolderName = "2x";

// A piece of the normal set and, once asked for, the same piece from the 2x set.
struct DetailPiece {
    SkinPiece piece;
    std::unique_ptr<SkinImage> image;
    bool read = false;

    // A new piece: the 2x image, if any, is read again when next asked for.
    void Reset(const SkinPiece& to) {
        piece = to;
        image.reset();
        read = false;
    }
};

class DetailSkin {
public:
    // codec must outlive this.
    DetailSkin(ImageCodec& codec, const std::string& programFolder, char separator);

    // The piece from the 2x set when scale is 2 or more and the set has it; null otherwise.
    const SkinImage* At(int scale, DetailPiece& piece);

private:
    ImageCodec& codec_;
    std::string folder_;
    char separator_;
};

}  // namespace zeltar
