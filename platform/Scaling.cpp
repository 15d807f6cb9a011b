// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/Scaling.h"

#include <algorithm>
#include <cstdint>

namespace platform {

// Keeps the largest scale, up to kMaxScale, at which the picture fits the usable width and takes
// at most two thirds of the height. It stops at the first scale that fails, since larger ones only
// grow, and falls back to kMinScale. A 320x200 picture on 1920x1080 passes at 3 (1800 <= 2160) and
// fails at 4 (2400 > 2160).
int DefaultScale(int pictureWidth, int pictureHeight, int usableWidth, int usableHeight) {
  int scale = kMinScale;
  for (int n = kMinScale + 1; n <= kMaxScale; ++n) {
    // At most two thirds of the height, in whole pixels: 3 x height <= 2 x usable.
    if (3 * pictureHeight * n > 2 * usableHeight || pictureWidth * n > usableWidth) break;
    scale = n;
  }
  return scale;
}

// Uses the largest whole factor that fits the window. Otherwise it shrinks the picture to the
// tighter side, keeping its aspect ratio and at least 1 pixel, then centres it. A 320x200 picture
// in 1000x700 gets factor 3: 960x600 at (20, 50). In 160x200 it gets 160x100.
Placement PlacePicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  Placement p;
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return p;
  const int factor = std::min(windowWidth / pictureWidth, windowHeight / pictureHeight);
  if (factor >= 1) {
    p.width = pictureWidth * factor;
    p.height = pictureHeight * factor;
  } else if (std::int64_t(windowWidth) * pictureHeight <= std::int64_t(windowHeight) * pictureWidth) {
    p.width = windowWidth;
    p.height = std::max(1, int(std::int64_t(windowWidth) * pictureHeight / pictureWidth));
  } else {
    p.height = windowHeight;
    p.width = std::max(1, int(std::int64_t(windowHeight) * pictureWidth / pictureHeight));
  }
  p.x = (windowWidth - p.width) / 2;
  p.y = (windowHeight - p.height) / 2;
  return p;
}

// Bars are the window outside the placement: full-width strips above and below, and side strips
// only beside the picture's rows. Face is the part of the placement right of and below the shown
// width and height. Empty areas are skipped, and the counts say how many were kept.
Surround SurroundPicture(const Placement& p, int windowWidth, int windowHeight, int shownWidth, int shownHeight) {
  Surround s;
  const auto add = [](Area* list, int& count, Area area) {
    if (area.width > 0 && area.height > 0) list[count++] = area;
  };
  add(s.bars, s.barCount, {0, 0, windowWidth, p.y});
  add(s.bars, s.barCount, {0, p.y + p.height, windowWidth, windowHeight - p.y - p.height});
  add(s.bars, s.barCount, {0, p.y, p.x, p.height});
  add(s.bars, s.barCount, {p.x + p.width, p.y, windowWidth - p.x - p.width, p.height});
  add(s.face, s.faceCount, {p.x + shownWidth, p.y, p.width - shownWidth, p.height});
  add(s.face, s.faceCount, {p.x, p.y + shownHeight, shownWidth, p.height - shownHeight});
  return s;
}

bool WindowToPicture(const Placement& placement, int pictureWidth, int pictureHeight, int windowX, int windowY,
                     int* x, int* y) {
  const int dx = windowX - placement.x, dy = windowY - placement.y;
  // Outside the placement, this returns false and leaves *x and *y unchanged. With placement x 20,
  // width 960 and a 320-wide picture, windowX 500 maps to 480 * 320 / 960 = 160.
  if (dx < 0 || dy < 0 || dx >= placement.width || dy >= placement.height) return false;
  *x = int(std::int64_t(dx) * pictureWidth / placement.width);
  *y = int(std::int64_t(dy) * pictureHeight / placement.height);
  return true;
}

}  // namespace platform
