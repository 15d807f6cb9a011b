// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/device/WindowlessMixerHost.h"

#include <chrono>
#include <utility>

namespace platform {

WindowlessMixerHost::WindowlessMixerHost(std::string folder, char separator) : folder_(std::move(folder)) {
  // "cfg" with '\\' becomes "cfg\\", and "cfg/" is kept as it is whatever the separator. An empty
  // folder becomes the separator alone.
  if (folder_.empty() || (folder_.back() != '/' && folder_.back() != separator)) folder_ += separator;
}

// All the window services forward to the one MessageWindows member, which holds the classes,
// windows and queue.
bool WindowlessMixerHost::RegisterWindowClass(const std::string& className, WindowProc proc,
                                              std::uint32_t* lastError) {
  return windows_.RegisterWindowClass(className, proc, lastError);
}

WindowHandle WindowlessMixerHost::CreateHiddenWindow(const std::string& className) {
  return windows_.CreateHiddenWindow(className);
}

void WindowlessMixerHost::DestroyHiddenWindow(WindowHandle window) { windows_.DestroyHiddenWindow(window); }

bool WindowlessMixerHost::Post(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  return windows_.Post(window, message, wParam, lParam);
}

std::string WindowlessMixerHost::ConfigFolder() { return folder_; }

// The window procedures run here, on the thread that calls this, and not on the thread that
// posted. The wait bounds only how long the caller blocks before dispatching.
std::size_t WindowlessMixerHost::WaitAndDispatch(int ms) {
  windows_.WaitForPosted(std::chrono::milliseconds(ms));
  return windows_.Dispatch();
}

// The wake-up is passed on unchanged and replaces any earlier one.
void WindowlessMixerHost::SetWakeUp(MessageWindows::WakeUp wakeUp) { windows_.SetWakeUp(std::move(wakeUp)); }

}  // namespace platform
