// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/WaveMixSdl.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "mixer/Session.h"
#include "mixer/sdl/SdlMixerHost.h"

namespace mixer {

namespace {

constexpr char kNotifyClass[] = "WaveMixSdlEnd";

// The one SDL host of the process, and the end callback of each hidden notify window made for it;
// both live until WaveMixCloseSdlDevice, which destroys every window in the map before clearing
// it.
std::unique_ptr<platform::sdl::SdlMixerHost> device;
std::map<platform::WindowHandle, std::function<void(int, MixWave*)>> endHandlers;
std::uint32_t eventType = 0;

// Only kWomDone is handled: wParam is read as the channel and lParam as the wave, and a window
// without a registered handler drops the message.
void NotifyWindowProc(platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) {
  if (message != platform::mm::kWomDone) return;
  const auto handler = endHandlers.find(window);
  if (handler != endHandlers.end()) handler->second(int(wParam), reinterpret_cast<MixWave*>(lParam));
}

}  // namespace

void WaveMixOpenSdlDevice(const std::string& configFolder) {
  if (device) throw EWaveMixError("The SDL device is already open");
  // An empty folder becomes "./", so the INI is then read from the working directory.
  device = std::make_unique<platform::sdl::SdlMixerHost>(configFolder.empty() ? "./" : configFolder);
  WaveMixSetHost(device.get());
}

void WaveMixCloseSdlDevice() {
  if (!device) return;
  // The session is ended while the host still exists; a failure to end it is swallowed so the
  // windows, the host and the device are still released.
  if (currentSession) {
    try {
      WaveMixEndSession(currentSession);
    } catch (const EWaveMixError&) {
    }
  }
  for (const auto& [window, handler] : endHandlers) device->DestroyHiddenWindow(window);
  endHandlers.clear();
  // The mixer is detached before the host it points to is destroyed.
  WaveMixSetHost(nullptr);
  device.reset();
  // Cleared so that the next opened device gets its wake-up set again; otherwise
  // WaveMixSdlEventType would return the old type without calling SetWakeUp on the new host.
  eventType = 0;
}

int WaveMixPump(int waitMs) {
  if (!device) return 0;
  // A negative wait is clamped to 0.
  return int(device->WaitAndDispatch(waitMs < 0 ? 0 : waitMs));
}

std::uint32_t WaveMixSdlEventType() {
  if (!device) return 0;
  if (eventType) return eventType;
  // One event type is registered per open device, on first call; SDL answers Uint32(-1) when no
  // types are left, reported here as 0.
  const Uint32 registered = SDL_RegisterEvents(1);
  if (registered == Uint32(-1)) return 0;
  eventType = registered;
  device->SetWakeUp([type = registered] {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);  // a full SDL queue drops it; the next report pushes again
    return true;
  });
  return eventType;
}

namespace {

platform::WindowHandle NotifyWindow(std::function<void(int, MixWave*)> onEnd) {
  if (!device) return 0;
  // The class is registered on every call; no handler is stored when the window cannot be made,
  // and 0 is returned then or without a device.
  device->RegisterWindowClass(kNotifyClass, NotifyWindowProc, nullptr);
  const platform::WindowHandle window = device->CreateHiddenWindow(kNotifyClass);
  if (window) endHandlers[window] = std::move(onEnd);
  return window;
}

}  // namespace

platform::WindowHandle WaveMixSdlNotifyWindow(WaveMixEndHandler onEnd) {
  // The handler is checked when the wave ends, so a null one is accepted and does nothing.
  return NotifyWindow([onEnd](int channel, MixWave* wave) {
    if (onEnd) onEnd(channel, wave);
  });
}

platform::WindowHandle WaveMixSdlNotifyWindow(WaveMixEndHandlerWithData onEnd, void* user) {
  return NotifyWindow([onEnd, user](int channel, MixWave* wave) {
    if (onEnd) onEnd(channel, wave, user);
  });
}

}  // namespace mixer
