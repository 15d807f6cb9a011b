// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The SDL device for the C interface (wavemix_sdl.h): WaveMixSdl.h's device,
// opened, pumped and closed through the calls the C interface has for every
// device.
#include <memory>

#include "mixer/WaveMixSdl.h"
#include "mixer/capi/CDevice.h"
#include "mixer/capi/wavemix_sdl.h"

namespace {

class SdlDevice final : public mixer::capi::OpenedDevice {
 public:
  int Pump(int waitMs) override { return mixer::WaveMixPump(waitMs); }
  void Close() override { mixer::WaveMixCloseSdlDevice(); }
};

}  // namespace

extern "C" {

KestoWaveMixResult KestoWaveMixOpenSdlDevice(const char* configFolder) {
  return mixer::capi::Guard([&] {
    if (mixer::capi::DeviceOpen()) throw mixer::EWaveMixError("A device is already open");
    mixer::WaveMixOpenSdlDevice(configFolder ? configFolder : "");
    mixer::capi::Attach(std::make_unique<SdlDevice>());
  });
}

uint32_t KestoWaveMixSdlEventType(void) {
  try {
    return mixer::capi::DeviceOpen() ? mixer::WaveMixSdlEventType() : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
