// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The real backend: an SDL2 window, SDL audio, SDL2_ttf text, FluidSynth MIDI.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Host.h"
#include "platform/MidiPlayer.h"

namespace platform::sdl {

// Starts SDL's video and events. Throws std::runtime_error with SDL's message
// when there is no display. programFolder ends with a separator. The main
// window is shown enlarged `scale` times (kMinScale to kMaxScale), or at
// platform::DefaultScale for its display when scale is 0. Its music players
// come from `music`, each for the host it is given.
using MusicFactory = std::function<std::unique_ptr<MidiPlayer>(Host&)>;
std::unique_ptr<Host> CreateSdlHost(const std::string& programFolder, int scale, MusicFactory music);

// The same with FluidSynth's music (SdlMidiPlayer.h), as the desktop plays it.
std::unique_ptr<Host> CreateSdlHost(const std::string& programFolder, int scale = 0);

}  // namespace platform::sdl
