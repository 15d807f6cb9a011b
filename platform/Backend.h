// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// What every backend defines (one folder under platform/, one target,
// kesto_backend): the window host, the sound-card host of programs without
// a window of ours, and what the programs' shared entry (kesto.cpp, app/,
// tools/) asks of the platform around a run. The services the portable
// code calls are declared beside their users: Files.h, Signals.h and
// Picture.h's BackendPictureCodec() and BackendTextRasterizer(), and
// Host::CreateMidiPlayer for the music. platform/null is the template: every
// function, with what a real one does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mixer/device/WindowlessMixerHost.h"
#include "platform/Host.h"

namespace platform {

// Kept by main for the program's life: what the platform sets up before
// anything else and takes down at the end (the console a Windows window
// program was started from). May be null.
class ProgramScope {
 public:
  virtual ~ProgramScope() = default;
};
std::unique_ptr<ProgramScope> StartProgram();

// The window host of the game, ready to create Form1 on: the game's folder
// found, the record's folder set. `scale` enlarges the picture (0: the
// backend's own choice). Throws with the reason when there is no window.
std::unique_ptr<Host> CreateWindowHost(int scale);

// The random numbers' seed the platform fixes for a windowed game (the
// browser's ?seed=N), else none: the time of day.
std::optional<std::uint32_t> WindowSeed();

// What a running windowed game tells of itself, for platforms that show it
// outside the window (the browser's page). The app fills it.
class RunningGame {
 public:
  virtual ~RunningGame() = default;
  // The state as a JSON object: the score, the record, the question's two
  // values, the clock and the tick counter.
  virtual std::string StateJson() = 0;
  // The record as the game would write it now.
  virtual std::string RecordText() = 0;
  virtual std::int32_t Best() = 0;
  // A best stored elsewhere since the game read it (another tab of the page).
  virtual void TakeBest(std::int32_t best) = 0;
};

// The game runs on `host` from now until WindowGameEnded (the page's
// Running, its exported calls). Desktop backends do nothing.
void WindowGameStarted(Host& host, RunningGame& game);
// The window's game is over, or never started: called once at the end of a
// windowed run whatever happened (the page's Ended frame).
void WindowGameEnded();

// The help's last line: how the window ends on this platform's own quit
// requests (signals, the end of the session).
const char* QuitHelp();

// The mixer's host for a program with no window of ours (wavemix play): a
// real clock and the sound card. `folder`: where WAVEMIX.INI is read from.
// Throws with the reason when the platform has no sound card.
std::unique_ptr<WindowlessMixerHost> CreateSoundCardHost(const std::string& folder);

}  // namespace platform
