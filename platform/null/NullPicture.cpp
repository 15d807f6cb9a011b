// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The null backend's share of pictures (platform/Picture.h), with no
// library: PNG files through the core's own writer, and texts as a row of
// boxes, one a character, in cells the size a face of `sizePoints` would
// give. A real backend draws the game's face (IPA P Gothic) here.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Picture.h"
#include "platform/Png.h"

namespace platform {
namespace {

class NullPictureCodec final : public PictureCodec {
 public:
  void WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height) override {
    const std::string png = EncodePng(pixels, width, height);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw IoError(path + ": cannot create the file");
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (std::fclose(file) != 0 || !written) throw IoError(path + ": cannot write the file");
  }
};

class BoxTextRasterizer final : public TextRasterizer {
 public:
  TextImage Rasterize(int sizePoints, bool, bool, const std::string& utf8) override {
    // 96 dpi; characters beyond ASCII are full width, the others half.
    const int height = std::max(1, (sizePoints * 96 + 36) / 72);
    std::vector<int> widths;
    for (const unsigned char c : utf8) {
      if (c < 0x80) widths.push_back(std::max(1, height / 2));
      else if (c >= 0xC0) widths.push_back(height);  // a sequence's first byte
    }
    TextImage image;
    for (const int w : widths) image.width += w;
    image.height = height;
    image.coverage.assign(std::size_t(image.width) * std::size_t(height), 0);
    int left = 0;
    for (const int w : widths) {
      for (int y = height / 5; y < height - height / 8; ++y)
        for (int x = left + 1; x < left + w - 1; ++x) image.coverage[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = 255;
      left += w;
    }
    return image;
  }
};

}  // namespace

PictureCodec& BackendPictureCodec() {
  static NullPictureCodec codec;
  return codec;
}

TextRasterizer& BackendTextRasterizer() {
  static BoxTextRasterizer rasterizer;
  return rasterizer;
}

}  // namespace platform
