// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/win32/Win32MixerHost.h"

#include <windows.h>
#include <mmsystem.h>

#include "mixer/device/WaveOut.h"
#include "platform/win32/Win32WaveOut.h"

namespace platform::win32 {

// Asks for 1 ms timer resolution for the host's whole life, so timeGetTime in Milliseconds ticks
// finely; the destructor gives it back.
Win32MixerHost::Win32MixerHost(std::string folder) : WindowlessMixerHost(std::move(folder), '\\') {
  timeBeginPeriod(1);
}

Win32MixerHost::~Win32MixerHost() {
  waveOut_.reset();
  timeEndPeriod(1);
}

platform::WaveOut& Win32MixerHost::WaveOutDevice() {
  // Made on first use and kept until the host is destroyed.
  if (!waveOut_) waveOut_ = CreateWin32WaveOut(*this);
  return *waveOut_;
}

// Wraps to zero after 2^32 milliseconds.
std::uint32_t Win32MixerHost::Milliseconds() { return timeGetTime(); }

}  // namespace platform::win32
