// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// A PNG file of 0x00RRGGBB pixels (8-bit RGB, no compression: the zlib
// stream holds stored blocks), for the headless runner's shots on backends
// with no PNG writer of their own (Windows, the null backend).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

std::string EncodePng(const std::uint32_t* pixels, int width, int height);

}  // namespace platform
