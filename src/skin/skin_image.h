#pragma once
// The image library seam of the skin: decoding a skin file and copying a
// rectangular area. Windows decodes with GDI+; the tests use a fake.
#include <memory>
#include <string>

namespace zeltar {

// A decoded image. Each front end derives its own kind, which holds the
// library's image object and draws it.
class SkinImage {
public:
    virtual ~SkinImage() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Decodes the whole file from a copy in memory, so that the file is not
    // held open afterwards; null when it is missing or not a decodable image.
    virtual std::unique_ptr<SkinImage> LoadImageFile(const std::string& path) = 0;
    // Copies an area that the caller has checked lies inside source, keeping
    // the source's pixel format; null when the library cannot copy it.
    virtual std::unique_ptr<SkinImage> CopyArea(const SkinImage& source, int x, int y, int width,
                                                int height) = 0;
    // The area (x, y, width, height) of the file at path. fileRead is false
    // when the file is missing or not a decodable image (null, as from
    // LoadImageFile); a decodable file whose image the area leaves gives
    // null with fileRead true. This one decodes the whole file and cuts the
    // area; a library that can decode an area alone does so instead.
    virtual std::unique_ptr<SkinImage> LoadImageFileArea(const std::string& path, int x, int y, int width,
                                                         int height, bool& fileRead);
};

// A new image holding the area (x, y, width, height) of source; null when
// source is null, the size is not positive or the area leaves the source.
std::unique_ptr<SkinImage> CutImage(ImageCodec& codec, const SkinImage* source, int x, int y, int width,
                                    int height);

}  // namespace zeltar
