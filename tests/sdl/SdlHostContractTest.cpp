// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The Host contract (tests/platform/HostContract.h) on the SDL host, with
// real windows and real time on SDL's dummy drivers (SDL_VIDEODRIVER=x11 on
// a display shows them). Input goes through SDL's event queue.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlProbe.h"
#include "tests/platform/HostContract.h"

namespace host_contract {
namespace {

namespace sdl = platform::sdl;

struct SdlMaker {
  static constexpr bool kVirtualTime = false;
  static std::string Folder() { return "/tmp/kesto-host"; }
  static constexpr char kSeparator = '/';

  SdlMaker() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  std::unique_ptr<Host> Make(const std::string& programFolder) { return sdl::CreateSdlHost(programFolder, 1); }
  int Loop(Host& host) { return host.Run(); }
  void Press(Host& host, int x, int y, MouseButton button) { sdl::PushMouseDown(host, x, y, button); }
  void KeyPress(Host& host, Key key) { sdl::PushKeyPress(host, key); }
  void CloseBox(Host& host) { sdl::PushCloseRequest(host); }
  std::string Caption(Host& host) { return sdl::ProbeMainWindow(host).title; }
  std::pair<int, int> ClientSize(Host& host) {
    const sdl::MainWindowState state = sdl::ProbeMainWindow(host);
    return {state.clientWidth, state.clientHeight};
  }

  bool Shown(Host& host) { return sdl::ProbeMainWindow(host).shown; }
  Color Pixel(Host& host, int x, int y) { return sdl::ProbeMainWindowPixel(host, x, y); }
  Color FormColour() { return Color{240, 240, 240}; }
  int OpenBoxes(Host& host) { return sdl::ProbeOpenBoxes(host); }
  void ConfirmBox(Host& host) { sdl::PushKeyPress(host, Key::Enter); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, HostContract, SdlMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, WindowedHostContract, SdlMaker);

}  // namespace
}  // namespace host_contract
