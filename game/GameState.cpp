// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "game/GameState.h"

#include <limits>

#include "game/Phases.h"

namespace game {

void Random::Seed(std::uint32_t seed) { generator_.seed(seed); }

std::int32_t Random::R(std::int32_t n) {
  if (n <= 0) return 0;
  // Rejection keeps every value equally likely: draws from the uneven top
  // slice of the 32-bit range are thrown away.
  const std::uint64_t range = std::uint64_t(std::numeric_limits<std::uint32_t>::max()) + 1;
  // For n = 3, range mod 3 is 1, so the limit is 4294967295 and only the top 32-bit value is drawn
  // again; for a power of two nothing is rejected.
  const std::uint64_t limit = range - range % std::uint64_t(n);
  for (;;) {
    const std::uint64_t x = generator_();
    if (x < limit) return std::int32_t(x % std::uint64_t(n));
  }
}

QuestionKind KindOf(std::int32_t level) {
  // Levels 0 to 5 ask single numbers, 6 to 11 sums and 12 on differences.
  if (level < kSumsFromLevel) return QuestionKind::Numbers;
  if (level < kDifferencesFromLevel) return QuestionKind::Sums;
  return QuestionKind::Differences;
}

bool StartsQuestionKind(std::int32_t level) { return level == kSumsFromLevel || level == kDifferencesFromLevel; }

std::int32_t DisplayedLevel(const GameState& state) { return state.level / kLevelsPerDisplayedLevel + 1; }

namespace {
std::int64_t SideValue(std::int32_t level, std::int32_t first, std::int32_t second) {
  switch (KindOf(level)) {
    case QuestionKind::Numbers:
      return first;
    case QuestionKind::Sums:
      return std::int64_t(first) + second;
    case QuestionKind::Differences:
      // Differences fall through to the return below, which also satisfies compilers that want a
      // value after the switch.
      break;
  }
  // Widening before the sign change or subtraction keeps any pair of 32-bit operands from
  // overflowing.
  return std::int64_t(first) - second;
}
}  // namespace

std::int64_t LeftValue(const GameState& state) {
  return SideValue(state.level, state.leftFirst, state.leftSecond);
}

std::int64_t RightValue(const GameState& state) {
  return SideValue(state.level, state.rightFirst, state.rightSecond);
}

// Start-up sets level 1, while BeginGame later sets level 0; hiScore and textLine keep what the
// record gave.
void SetStartUpValues(GameState& state) {
  state.level = 1;
  state.timeLeft = kStartUpTimeLeft;
  state.saved.fixedOne = 1;
  state.saved.goodCount = 0;
  state.saved.missCount = 0;
}

// chosenSide, frameCount, hiScore and missCount are left as they are.
void BeginGame(GameState& state) {
  state.timeLeft = kGameSeconds;
  state.gameOver = false;
  state.phase = phases::kNewQuestion;
  state.saved.goodCount = 0;
  state.level = 0;
}

}  // namespace game
