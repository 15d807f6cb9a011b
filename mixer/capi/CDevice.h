// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// What the C interface's two libraries share: the device the C interface
// opened (a program's own KestoWaveOutDevice, or the SDL device in
// libkesto-wavemix-sdl) and the guard that turns every C++ failure into a
// result code and the thread's last-error text. Internal to the libraries.
#pragma once

#include <exception>
#include <memory>
#include <new>

#include "mixer/Session.h"
#include "mixer/capi/wavemix.h"

namespace mixer::capi {

// A device the C interface made the mixer's host.
class OpenedDevice {
 public:
  virtual ~OpenedDevice() = default;
  // Delivers the device's reports, waiting up to waitMs for the first.
  virtual int Pump(int waitMs) = 0;
  // Ends a session still open and detaches the host (the notify windows are
  // gone already).
  virtual void Close() = 0;
};

// Keeps the device as the one the C interface opened; EWaveMixError "A
// device is already open" when there is one.
void Attach(std::unique_ptr<OpenedDevice> device);
// Whether the C interface has a device open.
bool DeviceOpen();

void SetError(const char* text) noexcept;

// Runs body, the result code of a C call: KESTO_OK, or the failure's code
// with its text kept as the thread's last error.
template <class Body>
KestoWaveMixResult Guard(Body&& body) noexcept {
  try {
    body();
    return KESTO_OK;
  } catch (const EWaveMixError& e) {
    SetError(e.what());
    return KESTO_ERROR;
  } catch (const std::bad_alloc&) {
    SetError(kMemoryMessage);
    return KESTO_NO_MEMORY;
  } catch (const std::exception& e) {
    SetError(e.what());
    return KESTO_FAILURE;
  } catch (...) {
    SetError("Unknown failure");
    return KESTO_FAILURE;
  }
}

}  // namespace mixer::capi
