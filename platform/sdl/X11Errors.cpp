// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/sdl/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <mutex>

namespace platform::sdl {
namespace {

// The handler found when OnXError was installed; errors other than the one dropped go to it.
XErrorHandler previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  // Only BadWindow in answer to an X_SendEvent is dropped; Xlib ignores the handler's return
  // value.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreWakeUpsForGoneWindows() {
  static std::once_flag installed;
  // Installing twice would make previousHandler OnXError itself, so unhandled errors would recurse
  // forever.
  std::call_once(installed, [] { previousHandler = XSetErrorHandler(OnXError); });
}

}  // namespace platform::sdl
