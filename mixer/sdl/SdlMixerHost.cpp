// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/sdl/SdlMixerHost.h"

#include "mixer/device/WaveOut.h"
#include "mixer/sdl/SdlWaveOut.h"

namespace platform::sdl {

// Config paths on this host always end with '/'.
SdlMixerHost::SdlMixerHost(std::string folder) : WindowlessMixerHost(std::move(folder), '/') {}

SdlMixerHost::~SdlMixerHost() = default;

platform::WaveOut& SdlMixerHost::WaveOutDevice() {
  // The device is created on the first call and kept, so every later call returns the same one.
  if (!waveOut_) waveOut_ = CreateSdlWaveOut(*this);
  return *waveOut_;
}

// Counts from origin_, set when the host is constructed. The 32-bit cast wraps after 2^32 ms,
// about 49.7 days.
std::uint32_t SdlMixerHost::Milliseconds() {
  return std::uint32_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - origin_).count());
}

}  // namespace platform::sdl
