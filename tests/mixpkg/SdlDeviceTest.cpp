// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The SDL device of the mixer's package, on SDL's dummy driver: the calls
// without a device, and the end of a play delivered through SDL's event
// queue to a program that runs its own SDL loop, or to handlers with and
// without the caller's data.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include <kesto-mixer/WaveMixSdl.h>
#include "tests/mixer/WavBuilder.h"

namespace {

// One end of a play as a handler receives it: the channel it played on and the wave that ended.
struct Ended {
  int channel;
  mixer::MixWave* wave;
};
// Filled by OnEnd and read by the tests; SetUp clears it, so each test sees only its own ends.
std::vector<Ended> ended;
void OnEnd(int channel, mixer::MixWave* wave) { ended.push_back({channel, wave}); }

class SdlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver lets the device open without sound hardware, and WAVEMIX_INI names a file
    // that cannot exist, so no settings file on the machine is read.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("WAVEMIX_INI", "/nonexistent/WAVEMIX.INI", 1);
    ended.clear();
  }
  void TearDown() override {
    // Closing in every TearDown means a test that stops early leaves no open device behind, since
    // a second open throws.
    mixer::WaveMixCloseSdlDevice();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("WAVEMIX_INI");
  }
};

TEST_F(SdlDevice, WithoutADeviceTheCallsDoNothingAndASecondOpenIsRefused) {
  // Before any open, pumping, the event type and the notify handle all give 0, and closing is
  // allowed.
  EXPECT_EQ(mixer::WaveMixPump(0), 0);
  EXPECT_EQ(mixer::WaveMixSdlEventType(), 0u);
  EXPECT_EQ(mixer::WaveMixSdlNotifyWindow(OnEnd), 0u);
  mixer::WaveMixCloseSdlDevice();

  mixer::WaveMixOpenSdlDevice();
  try {
    mixer::WaveMixOpenSdlDevice();
    FAIL() << "opened twice";
  } catch (const mixer::EWaveMixError& e) {
    EXPECT_STREQ(e.what(), "The SDL device is already open");
  }
  // Closing ends the session left open, so a new one can begin.
  mixer::WaveMixInit();
  mixer::WaveMixCloseSdlDevice();
  mixer::WaveMixOpenSdlDevice();
  EXPECT_NE(mixer::WaveMixInit(), nullptr);
}

TEST_F(SdlDevice, ThePlaysEndReachesAnSdlEventLoop) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  mixer::WaveMixOpenSdlDevice();
  // The type is fixed once the device is open: a second call returns the same number.
  const std::uint32_t mixerEvent = mixer::WaveMixSdlEventType();
  ASSERT_NE(mixerEvent, 0u);
  EXPECT_EQ(mixer::WaveMixSdlEventType(), mixerEvent);

  mixer::MixSession* session = mixer::WaveMixInit();
  const mixer_test::Bytes image = mixer_test::Wav({}, mixer_test::Bytes(3000, 0xA0));
  mixer::MMIOINFO memory = mixer::MemoryImage(image.data(), image.size());
  mixer::MixWave* wave = mixer::WaveMixLoadWave(session, &memory, nullptr, mixer::LOAD_MEMORY);
  mixer::WaveMixOpenChannels(session, 0, mixer::CHANNELS_ALL);
  mixer::WaveMixActivate(session, 1);
  // The fields are size 24, the session, channel 5, the wave, the handle that routes the end to
  // OnEnd, then two zeros.
  mixer::MixPlayParams play{24, session, 5, wave, mixer::WaveMixSdlNotifyWindow(OnEnd), 0, 0};
  mixer::WaveMixPlay(&play);

  // The loop pumps only when SDL hands it the mixer's event.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int mixerEvents = 0;
  while (ended.empty() && std::chrono::steady_clock::now() < deadline) {
    SDL_Event event;
    // The 50 ms wait makes the loop recheck the deadline; events of other types are dropped, and
    // only the mixer's own event triggers a pump.
    if (SDL_WaitEventTimeout(&event, 50) && event.type == mixerEvent) {
      ++mixerEvents;
      mixer::WaveMixPump();
    }
  }
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].channel, 5);
  EXPECT_EQ(ended[0].wave, wave);
  EXPECT_GT(mixerEvents, 0);
  // Once its end has been reported, the wave is no longer in use, so releasing it is allowed.
  EXPECT_FALSE(mixer::WaveMixWaveInUse(session, wave));
  mixer::WaveMixReleaseWave(session, wave);
  mixer::WaveMixEndSession(session);
  mixer::WaveMixCloseSdlDevice();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SdlDevice, EndHandlersRunWithAndWithoutTheCallersData) {
  mixer::WaveMixOpenSdlDevice();
  mixer::MixSession* session = mixer::WaveMixInit();
  const mixer_test::Bytes image = mixer_test::Wav({}, mixer_test::Bytes(1500, 0xA0));
  mixer::MMIOINFO memory = mixer::MemoryImage(image.data(), image.size());
  mixer::MixWave* wave = mixer::WaveMixLoadWave(session, &memory, nullptr, mixer::LOAD_MEMORY);
  mixer::WaveMixOpenChannels(session, 0, mixer::CHANNELS_ALL);
  mixer::WaveMixActivate(session, 1);
  std::vector<Ended> withData;
  // The lambda captures nothing, so it converts to a plain function; the vector reaches it only
  // through the user pointer passed with it.
  const auto onEndWithData = [](int channel, mixer::MixWave* w, void* user) {
    static_cast<std::vector<Ended>*>(user)->push_back({channel, w});
  };
  mixer::MixPlayParams play{.session = session, .channel = 2, .wave = wave,
                            .notifyWindow = mixer::WaveMixSdlNotifyWindow(onEndWithData, &withData)};
  // The designated initializer leaves size at its default, which matches the 24 given positionally
  // above.
  EXPECT_EQ(play.size, 24);
  mixer::WaveMixPlay(&play);
  play = {.session = session, .channel = 6, .wave = wave, .notifyWindow = mixer::WaveMixSdlNotifyWindow(OnEnd)};
  mixer::WaveMixPlay(&play);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((ended.empty() || withData.empty()) && std::chrono::steady_clock::now() < deadline) mixer::WaveMixPump(20);
  ASSERT_EQ(withData.size(), 1u);
  EXPECT_EQ(withData[0].channel, 2);
  EXPECT_EQ(withData[0].wave, wave);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].channel, 6);
}

}  // namespace
