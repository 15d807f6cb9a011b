// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The page's music player (WebMusic.cpp), the SDL host's music in the browser.
#pragma once

#include <memory>

#include "platform/Host.h"
#include "platform/MidiPlayer.h"

namespace platform::web {

std::unique_ptr<MidiPlayer> CreateWebMidiPlayer(Host& host);

}  // namespace platform::web
