#pragma once
// An image library stand-in: "decodes" the files it has been given, and
// remembers where each image's pixels came from so that a cut can be
// checked against its source.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_image.h"

namespace zeltar::test {

struct FakeImage : SkinImage {
    FakeImage(std::string file, int w, int h, int ox = 0, int oy = 0)
        : source(std::move(file)), width(w), height(h), originX(ox), originY(oy) {}
    int Width() const override { return width; }
    int Height() const override { return height; }
    std::string source;  // the file the pixels were decoded from
    int width;
    int height;
    int originX;  // where pixel (0, 0) lies in the source file's image
    int originY;
};

class FakeCodec : public ImageCodec {
public:
    // Files that decode, by path, with their size.
    std::map<std::string, std::pair<int, int>> files;
    std::vector<std::string> loads;
    // Files read for an area alone.
    std::vector<std::string> areaLoads;
    int copies = 0;

    std::unique_ptr<SkinImage> LoadImageFile(const std::string& path) override {
        loads.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_unique<FakeImage>(path, it->second.first, it->second.second);
    }

    std::unique_ptr<SkinImage> CopyArea(const SkinImage& source, int x, int y, int width, int height) override {
        ++copies;
        const auto& from = static_cast<const FakeImage&>(source);
        return std::make_unique<FakeImage>(from.source, width, height, from.originX + x, from.originY + y);
    }

    std::unique_ptr<SkinImage> LoadImageFileArea(const std::string& path, int x, int y, int width, int height,
                                                 bool& fileRead) override {
        areaLoads.push_back(path);
        auto it = files.find(path);
        fileRead = it != files.end();
        if (!fileRead) return nullptr;
        const FakeImage whole(path, it->second.first, it->second.second);
        return CutImage(*this, &whole, x, y, width, height);
    }
};

}  // namespace zeltar::test
