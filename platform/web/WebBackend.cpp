// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The browser's answers to the programs' shared entry (platform/Backend.h):
// the game's folder in the page's file system (the record in localStorage
// and IndexedDB), the page's face fetched for the texts, the SDL host on the
// page's canvas with the page's music, the game until its window closes,
// then the page's "ended" frame. The page's own close control reaches the
// game as the window's close box. `?seed=N` in the page's address fixes the
// random numbers as the headless runner's --seed does.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "mixer/sdl/SdlMixerHost.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlProbe.h"
#include "platform/web/WebMusic.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {

constexpr const char* kFolder = "/kesto/";
Host* running = nullptr;
RunningGame* game = nullptr;

}  // namespace

std::unique_ptr<ProgramScope> StartProgram() { return nullptr; }

std::unique_ptr<Host> CreateWindowHost(int) {
  web::PrepareFolder(kFolder);
  // The face of the texts: the page's own, fetched once for both.
  web::FetchFile("kesto-font.ttf", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
  // Keys go to the game only while its canvas has the focus, so the page's
  // boxes and buttons keep theirs (SDL reads its hints from the environment).
  setenv("SDL_EMSCRIPTEN_KEYBOARD_ELEMENT", "#canvas", 1);
  // The canvas keeps the picture's own 400 x 300 pixels: the page scales it
  // (nearest neighbour), where the SDL window would pick a factor of its own
  // from the screen's size.
  return sdl::CreateSdlHost(kFolder, 1, web::CreateWebMidiPlayer);
}

std::optional<std::uint32_t> WindowSeed() {
  const int seed = EM_ASM_INT({
    const m = /[?&]seed=([0-9]+)/.exec(location.search);
    return m ? Number(m[1]) : -1;
  });
  if (seed < 0) return std::nullopt;
  return std::uint32_t(seed);
}

void WindowGameStarted(Host& host, RunningGame& runningGame) {
  running = &host;
  game = &runningGame;
  web::Running();
}

void WindowGameEnded() {
  running = nullptr;
  game = nullptr;
  web::Ended();
}

const char* QuitHelp() { return "Closing the page saves the best score."; }

std::unique_ptr<WindowlessMixerHost> CreateSoundCardHost(const std::string& folder) {
  return std::make_unique<sdl::SdlMixerHost>(folder);
}

}  // namespace platform

// The game's state as JSON, for the browser check (tests/web): the score,
// the record, the question's two values, the clock and the tick counter.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kesto_web_state() {
  static std::string json;
  if (!platform::game) return "null";
  json = platform::game->StateJson();
  return json.c_str();
}

// The record as the game would write it now (the five lines of dat/my.dat),
// or null while no game runs: the page stores it whenever the best changes
// and when the page is hidden or left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kesto_web_record() {
  static std::string record;
  if (!platform::game) return nullptr;
  record = platform::game->RecordText();
  return record.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE std::int32_t kesto_web_best() { return platform::game ? platform::game->Best() : 0; }

// The best another tab of the page stored after this one read it: the game
// goes on with it, as if it had been read at start-up.
extern "C" EMSCRIPTEN_KEEPALIVE void kesto_web_take_best(std::int32_t best) {
  if (platform::game) platform::game->TakeBest(best);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kesto_web_close() {
  if (platform::running && !platform::running->Main().Closed()) platform::sdl::PushCloseRequest(*platform::running);
}

// The page's mute button: the M key, through the same event; the game's
// mute then comes back to the page (kestoPage.setMuted).
extern "C" EMSCRIPTEN_KEEPALIVE void kesto_web_mute() {
  if (platform::running && !platform::running->Main().Closed())
    platform::sdl::PushKeyPress(*platform::running, platform::Key::M);
}
