// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// effects EFFECT.wav: a game's loop at 30 frames a second that plays EFFECT
// at once on every frame, on any of the eight channels; a ninth voice
// replaces the one played longest ago. Two seconds of frames.
#include <kesto-mixer/WaveMixSdl.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 2) return std::fputs("usage: effects EFFECT.wav\n", stderr), 2;
  int status = 0;
  try {
    mixer::WaveMixOpenSdlDevice();
    mixer::MixSession* session = mixer::WaveMixInit();
    mixer::MixWave* effect = mixer::WaveMixLoadWave(session, argv[1], nullptr, mixer::LOAD_FILE);
    mixer::WaveMixOpenChannels(session, 0, mixer::CHANNELS_ALL);
    mixer::WaveMixActivate(session, 1);

    auto next = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60; ++frame) {
      mixer::MixPlayParams play{.session = session, .wave = effect,
                                .flags = mixer::PLAY_ANYCHANNEL | mixer::PLAY_REPLACE | mixer::PLAY_FROMNOW};
      mixer::WaveMixPlay(&play);
      mixer::WaveMixPump();  // the frame's pump: refills the device
      std::this_thread::sleep_until(next += std::chrono::microseconds(1000000 / 30));
    }
    while (mixer::WaveMixWaveInUse(session, effect)) mixer::WaveMixPump(10);

    mixer::WaveMixReleaseWave(session, effect);
    mixer::WaveMixEndSession(session);
  } catch (const mixer::EWaveMixError& e) {
    std::fprintf(stderr, "effects: %s\n", e.what());
    status = 1;
  }
  mixer::WaveMixCloseSdlDevice();
  return status;
}
