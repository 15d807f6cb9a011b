// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The SDL host's own behaviour, with real windows and real time on SDL's
// dummy video driver (run with SDL_VIDEODRIVER=x11 on a display to watch
// it): its timers' catching up, its boxes' size, the mute, the gamepad.
// What every host does alike is tested once over all of them
// (tests/platform/HostContract.h, here SdlHostContractTest.cpp). Each test
// ends itself by closing the main window from a handler, with a long safety
// timer in case the behaviour under test never comes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Host.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlProbe.h"
#include "mixer/sdl/SdlWaveOut.h"

namespace platform::sdl {
namespace {

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host = CreateSdlHost("/tmp/");
    // Nothing here should take this long; if it does, the test fails rather
    // than hangs.
    safety = host->CreateTimer(3000, true, [this] {
      timedOut = true;
      host->Main().Close();
    });
  }
  void TearDown() override {
    safety.reset();
    host.reset();
  }

  std::unique_ptr<Host> host;
  std::unique_ptr<Timer> safety;
  bool timedOut = false;
};

// A late timer fires once and keeps its phase: the ticks a slow handler
// made late are skipped, not piled up, and timers of the same interval keep
// their turns across the stall.
TEST_F(SdlHostTest, ALateTimerFiresOnceAndKeepsItsPhase) {
  std::vector<int> order;
  std::vector<std::uint32_t> firstFires;
  const std::uint32_t start = host->Milliseconds();
  auto first = host->CreateTimer(20, true, [&] {
    order.push_back(1);
    firstFires.push_back(host->Milliseconds());
    if (firstFires.size() == 6) std::this_thread::sleep_for(std::chrono::milliseconds(70));
    if (firstFires.size() == 12) host->Main().Close();
  });
  auto second = host->CreateTimer(20, true, [&] { order.push_back(2); });

  EXPECT_EQ(host->Run(), 0);
  ASSERT_FALSE(timedOut);
  ASSERT_GE(order.size(), 23u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i % 2 == 0 ? 1 : 2) << "at " << i;
  // The stall of 70 ms from the 6th tick cost at least two whole periods,
  // skipped rather than made up in a burst; the phase stays on the 20 ms grid.
  ASSERT_EQ(firstFires.size(), 12u);
  EXPECT_GE(firstFires[11] - start, 20u * 14);
}

// The size of the open box's window, titled `caption`, taken while it
// waits; the box is then confirmed.
std::pair<int, int> BoxWindowSize(Host& host, const char* caption) {
  std::pair<int, int> size{0, 0};
  auto ticker = host.CreateTimer(20, true, [&] {
    if (ProbeOpenBoxes(host) != 1 || size.first) return;
    for (std::uint32_t id = 1; id < 64; ++id) {
      SDL_Window* window = SDL_GetWindowFromID(id);
      if (window && std::string(SDL_GetWindowTitle(window)) == caption) SDL_GetWindowSize(window, &size.first, &size.second);
    }
    PushKeyPress(host, Key::Enter);
  });
  host.ShowMessageBox(caption, "保存できません", BoxIcon::Error, {"OK", "保存せずに終了"});
  return size;
}

// A box grows with the main window's factor: at 2 its window is twice the
// size it has at 1, the box's picture filling it.
TEST_F(SdlHostTest, BoxWindowGrowsWithTheFactor) {
  const std::pair<int, int> single = BoxWindowSize(*host, "箱1");
  safety.reset();
  host.reset();
  host = CreateSdlHost("/tmp/", 2);
  const std::pair<int, int> doubled = BoxWindowSize(*host, "箱2");
  ASSERT_GT(single.first, 0);
  EXPECT_EQ(doubled, std::make_pair(2 * single.first, 2 * single.second));
}

// Muting silences every SDL wave-out of the process, music included.
TEST_F(SdlHostTest, MuteReachesTheSoundCard) {
  host->SetMuted(true);
  EXPECT_TRUE(SoundMuted());
  host->SetMuted(false);
  EXPECT_FALSE(SoundMuted());
}

// A gamepad: the d-pad and the left stick give Left and Right once per push,
// A gives PadSouth, other buttons nothing; with a box open, nothing at all.
TEST_F(SdlHostTest, GamepadGivesSidesAndSouthOncePerPush) {
  std::vector<Key> keys;
  host->Main().onKey = [&](Key key) { keys.push_back(key); };
  int ticks = 0;
  auto driver = host->CreateTimer(20, true, [&] {
    switch (++ticks) {
      case 1:
        PushPadButton(*host, SDL_CONTROLLER_BUTTON_A);
        PushPadButton(*host, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        PushPadButton(*host, SDL_CONTROLLER_BUTTON_B);
        PushPadButton(*host, SDL_CONTROLLER_BUTTON_START);
        PushPadStick(*host, 9000);    // not far enough
        PushPadStick(*host, 20000);   // right
        PushPadStick(*host, 30000);   // still right
        PushPadStick(*host, 0);
        PushPadStick(*host, -20000);  // left
        PushPadStick(*host, 0);
        break;
      case 2: {
        int boxTicks = 0;
        auto inBox = host->CreateTimer(20, true, [&] {
          if (++boxTicks == 1) {
            PushPadButton(*host, SDL_CONTROLLER_BUTTON_A);
            PushPadButton(*host, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
          }
          if (boxTicks == 3) PushKeyPress(*host, Key::Enter);
        });
        host->ShowMessageBox("箱", "どきゅん！！", BoxIcon::None);
        break;
      }
      case 3:
        host->Main().Close();
        break;
    }
  });
  EXPECT_EQ(host->Run(), 0);
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(keys, (std::vector<Key>{Key::PadSouth, Key::Left, Key::Right, Key::Left}));
}

}  // namespace
}  // namespace platform::sdl
