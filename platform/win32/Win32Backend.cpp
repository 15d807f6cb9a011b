// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The Windows backend's answers to the programs' shared entry (platform/Backend.h).
#include "platform/Backend.h"

#include "platform/Files.h"
#include "platform/win32/Console.h"
#include "platform/win32/Win32Host.h"
#include "platform/win32/Win32MixerHost.h"

namespace platform {
namespace {

// A window program: its words go to the console it was started from.
class ConsoleScope final : public ProgramScope {
  const win32::StartupConsole console_;
};

}  // namespace

std::unique_ptr<ProgramScope> StartProgram() { return std::make_unique<ConsoleScope>(); }

std::unique_ptr<Host> CreateWindowHost(int scale) {
  const std::string folder = FindGameFolder(ExecutableFolder());
  std::unique_ptr<Host> host = win32::CreateWin32Host(folder, scale);
  host->SetRecordFolder(FindRecordFolder(folder));
  return host;
}

std::optional<std::uint32_t> WindowSeed() { return std::nullopt; }

void WindowGameStarted(Host&, RunningGame&) {}

void WindowGameEnded() {}

const char* QuitHelp() { return "The end of the Windows session saves the best score and exits."; }

std::unique_ptr<WindowlessMixerHost> CreateSoundCardHost(const std::string& folder) {
  return std::make_unique<win32::Win32MixerHost>(folder);
}

}  // namespace platform
