// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "game/Input.h"

#include <cstdint>

#include "game/Layout.h"
#include "game/Phases.h"

namespace game {

namespace {
// The game-over screen's places stand one above the other at the left edge.
constexpr int kPlacesRight = 56;
}  // namespace

bool InRestartPlace(int x, int y) { return x >= 0 && x <= kPlacesRight && y >= 219 && y <= 253; }

bool InEndPlace(int x, int y) { return x >= 0 && x <= kPlacesRight && y >= 264 && y <= 294; }

bool AcceptsAnswer(const GameState& s) { return phases::kAsking.Contains(s.phase) && s.timeLeft > 0; }

bool Answer(GameState& s, int x) {
  // Columns 0 to 200 choose left and 201 on choose right, so a press at the exact middle counts as
  // left.
  s.chosenSide = x > kPictureWidth / 2 ? Side::Right : Side::Left;
  const std::int64_t left = LeftValue(s), right = RightValue(s);
  // Equal values make both sides wrong; DrawQuestion's differing values keep that case out.
  const bool correct = s.chosenSide == Side::Right ? right > left : left > right;
  if (correct) {
    s.phase = phases::kRight;
    s.saved.goodCount += 1;
  } else {
    s.phase = phases::kWrong;
    s.saved.missCount += 1;
    // A miss can bring timeLeft to 0, after which AcceptsAnswer refuses presses.
    s.timeLeft -= 1;
  }
  return correct;
}

PressResult Press(GameState& s, bool engineRunning, int x, int y) {
  // A stopped engine with no game over is the title, where a press anywhere starts and its
  // position is ignored.
  if (!engineRunning && !s.gameOver) {
    BeginGame(s);
    return PressResult::Start;
  }
  if (s.gameOver) {
    if (InRestartPlace(x, y)) {
      BeginGame(s);
      return PressResult::Restart;
    }
    return InEndPlace(x, y) ? PressResult::End : PressResult::Ignored;
  }
  // Presses during a reaction or the level-up fanfare fall outside kAsking and are ignored.
  if (!AcceptsAnswer(s)) return PressResult::Ignored;
  return Answer(s, x) ? PressResult::Right : PressResult::Wrong;
}

}  // namespace game
