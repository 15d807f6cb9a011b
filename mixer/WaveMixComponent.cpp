// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/WaveMixComponent.h"

namespace mixer {

TWaveMix::TWaveMix(TComponent* owner) : TComponent(owner) {
  // The session is created with WaveMixInit's default configuration; its EWaveMixError propagates
  // out of the constructor, so no component exists without a session.
  session = WaveMixInit();
  if (!session) throw EWaveMixError("Initialization failed (WaveMixInit)");
  // playParams is reused by every Play: size and session are set once here, and each Play
  // overwrites the other five fields.
  playParams.size = 24;
  playParams.session = session;
}

TWaveMix::~TWaveMix() {
  // A destructor cannot report: the mixer's failures end here.
  try {
    // Channels are shut before the device is released, and the session ends last; each step has
    // its own try, so one refusal does not skip the later steps.
    SetChannels(0);
  } catch (const EWaveMixError&) {
  }
  try {
    SetActivated(false);
  } catch (const EWaveMixError&) {
  }
  try {
    if (session) WaveMixEndSession(session);
  } catch (const EWaveMixError&) {
  }
}

void TWaveMix::SetActivated(bool value) {
  if (value == activated) return;
  // At design time only the field changes and the mixer is never called; otherwise the field
  // changes only after WaveMixActivate returns.
  if (!Designing()) WaveMixActivate(session, value ? 1 : 0);
  activated = value;
}

void TWaveMix::SetChannels(std::uint8_t value) {
  if (value == channels) return;
  // 255 and 0 ignore the old mask; any other value is compared bit by bit, e.g. old 0b0101 to new
  // 0b0110 shuts channel 0, opens channel 1 and leaves channel 2 alone.
  if (value == 255) {
    WaveMixOpenChannels(session, 0, CHANNELS_ALL);
  } else if (value == 0) {
    WaveMixShutChannels(session, 0, CLEAR_ALL);
  } else {
    for (int i = 0; i < kChannelCount; ++i) {
      const std::uint8_t bit = std::uint8_t(1u << i);
      if ((value & bit) == (channels & bit)) continue;
      if (value & bit) {
        WaveMixOpenChannels(session, i, CHANNELS_ONE);
      } else {
        WaveMixShutChannels(session, i, 0);
      }
    }
  }
  channels = value;
}

MixWave* TWaveMix::LoadWave(const char* fileName) { return WaveMixLoadWave(session, fileName, nullptr, LOAD_FILE); }

void TWaveMix::FreeWave(MixWave* wave) { WaveMixReleaseWave(session, wave); }

void TWaveMix::Play(std::int32_t channel, MixWave* wave, TWinControl* notifyControl, std::uint32_t flags,
                    std::uint16_t loops) {
  playParams.channel = channel;
  playParams.wave = wave;
  // Handle() may create the control's window here, on its first use.
  playParams.notifyWindow = notifyControl ? notifyControl->Handle() : 0;
  playParams.flags = flags;
  playParams.loops = loops;
  WaveMixPlay(&playParams);
}

}  // namespace mixer
