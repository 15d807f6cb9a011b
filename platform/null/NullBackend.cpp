// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The null backend's answers to the programs' shared entry
// (platform/Backend.h): no window and no sound card, each refused with the
// reason; the headless runner needs neither.
#include "platform/Backend.h"

#include <stdexcept>

namespace platform {

// A real backend sets up here what the platform needs before the program's
// first word, and takes it down when the returned object goes (the Windows
// backend attaches the console a window program was started from).
std::unique_ptr<ProgramScope> StartProgram() { return nullptr; }

// A real backend finds the game's folder (FindGameFolder(ExecutableFolder())),
// opens its window host on it with `scale`, and sets the record's folder
// (FindRecordFolder). The host's CreateMidiPlayer gives the music.
std::unique_ptr<Host> CreateWindowHost(int) {
  throw std::runtime_error("this build has no window (the null backend): use --headless");
}

// A real backend returns a seed the platform fixes (the browser's address
// has ?seed=N), or none.
std::optional<std::uint32_t> WindowSeed() { return std::nullopt; }

// A real backend that shows the game outside its window (the browser's page)
// keeps `host` and `game` until WindowGameEnded.
void WindowGameStarted(Host&, RunningGame&) {}

// A real backend shows here that the game is over (the browser's page).
void WindowGameEnded() {}

// A real backend says how the platform's own quit requests end the window.
const char* QuitHelp() { return "This build has no window."; }

// A real backend returns its sound card's host for programs without a
// window (wavemix play): a WindowlessMixerHost with a real clock and the
// platform's wave-out device.
std::unique_ptr<WindowlessMixerHost> CreateSoundCardHost(const std::string&) {
  throw std::runtime_error("this build has no sound card (the null backend)");
}

}  // namespace platform
