// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The SDL backend's answers to the programs' shared entry (platform/Backend.h).
#include "platform/Backend.h"

#include "mixer/sdl/SdlMixerHost.h"
#include "platform/Files.h"
#include "platform/sdl/SdlHost.h"

namespace platform {

// SDL needs nothing held for the program's run, so no scope is returned.
std::unique_ptr<ProgramScope> StartProgram() { return nullptr; }

// The game folder is searched for from the executable's folder and the record folder from the game
// folder; the two-argument CreateSdlHost gives the host FluidSynth music.
std::unique_ptr<Host> CreateWindowHost(int scale) {
  const std::string folder = FindGameFolder(ExecutableFolder());
  std::unique_ptr<Host> host = sdl::CreateSdlHost(folder, scale);
  host->SetRecordFolder(FindRecordFolder(folder));
  return host;
}

std::optional<std::uint32_t> WindowSeed() { return std::nullopt; }

// No hook is needed on SDL when a game starts or ends.
void WindowGameStarted(Host&, RunningGame&) {}

void WindowGameEnded() {}

const char* QuitHelp() { return "SIGTERM, SIGINT and SIGHUP save the best score and exit."; }

std::unique_ptr<WindowlessMixerHost> CreateSoundCardHost(const std::string& folder) {
  return std::make_unique<sdl::SdlMixerHost>(folder);
}

}  // namespace platform
