// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/Gamepad.h"

namespace platform {

PadState ReadPad(bool dpadLeft, bool dpadRight, int stickX, bool south) {
  // Either the d-pad or a stick pushed past the threshold on its side counts, so -16001 points
  // left and -16000 does not.
  return PadState{dpadLeft || stickX < -kStickThreshold, dpadRight || stickX > kStickThreshold, south};
}

// Presses are sent only on a change from released to pushed, so a held direction or button gives
// one press.
void PadPresses::Update(const PadState& state, const std::function<void(Key)>& press) {
  const PadState before = last_;
  last_ = state;
  if (state.left && !before.left) press(Key::Left);
  if (state.right && !before.right) press(Key::Right);
  if (state.south && !before.south) press(Key::PadSouth);
}

}  // namespace platform
