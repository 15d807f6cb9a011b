// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "game/Unit1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mixer/WaveMix.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/game/Bmp.h"
#include "tests/support/TempFolder.h"

namespace game {
namespace {

using platform::MouseButton;
using platform::headless::HeadlessHost;
using testing_support::SolidBmp;
using testing_support::TempFolder;

// Solid colour of the test start picture. Reading it back at 200,150 proves the title frame drew
// that picture.
const platform::Color kStart{10, 20, 200};
// Start of every traced message-box line. Tests check it with rfind(kBox, 0) == 0, which means
// "begins with".
const std::string kBox = "{\"box\":\"ミルタスちゃん\",\"text\":";

// Builds the line the host traces for a cue. For example, Cue("CueMusic", "kuvol.mid") gives
// {"cue":"CueMusic","name":"kuvol.mid"}.
std::string Cue(const char* operation, const char* name) {
  return std::string("{\"cue\":\"") + operation + "\",\"name\":\"" + name + "\"}";
}

// Form1 on the headless host over a program folder made in the test.
class FormTest : public testing::Test {
 protected:
  void SetUp() override {
    // The record has five CRLF lines: text, best 15, 1, then 4 and 2. The start-up test expects
    // the last two to come back as 0. The 400x300 picture sets the window's client size.
    folder_.Write("dat/my.dat", "line one\r\n15\r\n1\r\n4\r\n2\r\n");
    folder_.Write("cg/start.bmp", SolidBmp(400, 300, kStart));
  }

  void Start(std::uint32_t seed = 5) {
    seen_ = 0;
    // Each Start builds a fresh host over the folder and sets seen_ to 0, so Trace begins at the
    // host's first line.
    host_ = std::make_unique<HeadlessHost>(folder_.Path());
    // The mixer is pointed at the host before the form exists, so cues made during FormCreate are
    // traced.
    mixer::WaveMixSetHost(host_.get());
    form_ = std::make_unique<TForm1>(*host_);
    // A fixed seed makes the questions repeatable. The twin-game key test depends on this.
    form_->FixSeed(seed);
    // FormCreate runs inside Guarded, so a failure shows up as one error-box line in the trace
    // instead of ending the test.
    form_->Guarded([this] { form_->FormCreate(); });
  }
  void TearDown() override {
    // The form is destroyed before the mixer lets go of the host. Loops call this by hand, and
    // gtest calls it again at the end.
    form_.reset();
    mixer::WaveMixSetHost(nullptr);
  }

  // The trace since the last call.
  std::vector<std::string> Trace() {
    const std::vector<std::string>& all = host_->Traced();
    // Returns only the lines after seen_ and then moves seen_ to the end, so each call sees new
    // lines once.
    std::vector<std::string> fresh(all.begin() + std::ptrdiff_t(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }
  // Each tick is 20 ms of host time. By the countdown tests, 50 ticks make one second of game
  // time.
  void Ticks(int n) { host_->AdvanceMs(std::uint64_t(n) * 20); }
  void Click(int x, int y, MouseButton button = MouseButton::Left) { host_->Press(x, y, button); }
  const GameState& State() const { return form_->GameState; }

  // Plays on until the question is asked, then answers it right or wrong.
  void Answer(bool right) {
    while (State().phase < 5) Ticks(1);
    // The left half (x = 100) is pressed when "left is bigger" matches the wanted outcome,
    // otherwise the right half (x = 300).
    const bool leftBigger = LeftValue(State()) > RightValue(State());
    Click(leftBigger == right ? 100 : 300, 150);
  }

  // Lets the last second of the game run out.
  void RunOut() {
    form_->GameState.timeLeft = 1;
    // With one second left, 50 ticks use it up, and the 51st tick takes the game-over step.
    Ticks(51);
    ASSERT_TRUE(State().gameOver);
  }
  void PlayToGameOver() {
    // Any press on the title starts a game.
    Click(10, 10);
    RunOut();
  }

  TempFolder folder_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<TForm1> form_;
  // Number of traced lines already handed out by Trace.
  std::size_t seen_ = 0;
};

TEST_F(FormTest, StartUpShowsTheTitle) {
  Start();
  EXPECT_EQ(host_->Caption(), "ミルタスチャレンジ");
  EXPECT_EQ(host_->ClientWidth(), 400);
  EXPECT_EQ(host_->ClientHeight(), 300);
  EXPECT_EQ(host_->ShownPicture(), &form_->cg);
  // A clean start traces only the title music.
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueMusic", "kuvol.mid")}));
  const GameState& s = State();
  EXPECT_EQ(s.saved.textLine, "line one");
  EXPECT_EQ(s.saved.hiScore, 15);
  EXPECT_EQ(s.saved.fixedOne, 1);
  // The counts start at 0 even though the record holds 4 and 2.
  EXPECT_EQ(s.saved.goodCount, 0);
  EXPECT_EQ(s.saved.missCount, 0);
  // The title shows level 1 and 60 seconds. Starting a game sets these to 0 and 50.
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.timeLeft, 60);
  EXPECT_EQ(s.phase, 0);
  // Only Timer2, which runs the title frame, is on at the title.
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_FALSE(form_->Timer3->Enabled());
  Ticks(3);
  EXPECT_EQ(form_->cg.PixelAt(200, 150), kStart);
  EXPECT_EQ(form_->bak.Width(), 400);
}

// Each failure of FormCreate: one error box, and the steps after it are not
// carried out (no start picture, no music, the laid-out size).
TEST_F(FormTest, StartUpFailures) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> damage;
    const char* textPart;
    bool recordRead;
  } cases[] = {
      {"record missing", [](const TempFolder& f) { std::filesystem::remove(f / "dat/my.dat"); }, "No such file",
       false},
      {"dat missing", [](const TempFolder& f) { std::filesystem::remove_all(f / "dat"); }, "No such file", false},
      {"record not numeric", [](const TempFolder& f) { f.Write("dat/my.dat", "\r\n12x\r\n"); },
       "Invalid numeric input", false},
      {"start picture missing", [](const TempFolder& f) { std::filesystem::remove(f / "cg/start.bmp"); },
       "start.bmp", true},
      {"start picture not a BMP", [](const TempFolder& f) { f.Write("cg/start.bmp", "not a picture"); }, "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is called again so each case damages a fresh copy of the folder.
    SetUp();
    c.damage(folder_);
    seen_ = 0;
    Start();
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].rfind(kBox, 0), 0u) << trace[0];
    // An empty textPart always matches, so the "not a BMP" case only checks that the box appeared.
    EXPECT_NE(trace[0].find(c.textPart), std::string::npos) << trace[0];
    // The size stays at 401x301 because the failure stops start-up before the window is sized from
    // the picture.
    EXPECT_EQ(host_->ClientWidth(), 401);
    EXPECT_EQ(host_->ClientHeight(), 301);
    EXPECT_FALSE(form_->cg.Loaded());
    // Best and fixedOne come back as 15 and 1 only when the record was read before the failure.
    EXPECT_EQ(State().saved.hiScore, c.recordRead ? 15 : 0);
    EXPECT_EQ(State().saved.fixedOne, c.recordRead ? 1 : 0);  // read from the file, not set
    EXPECT_EQ(State().level, 0);
    EXPECT_EQ(State().timeLeft, 0);
    EXPECT_TRUE(form_->Timer2->Enabled());
    Ticks(2);  // the title frame runs on an empty picture
    EXPECT_TRUE(Trace().empty());
    TearDown();
  }
}

TEST_F(FormTest, MissingRecordIsCreatedByTheClose) {
  std::filesystem::remove(folder_ / "dat/my.dat");
  Start();
  host_->Main().Close();
  EXPECT_TRUE(host_->Main().Closed());
  // The close writes a record with an empty text and four zeros. The next start then reads it
  // without an error box.
  EXPECT_EQ(folder_.Read("dat/my.dat"), "\r\n0\r\n0\r\n0\r\n0\r\n");
  TearDown();
  seen_ = 0;
  Start();
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueMusic", "kuvol.mid")}));
}

TEST_F(FormTest, CloseSavesBeforeTheConfirmation) {
  Start();
  Trace();
  std::string savedWhenConfirmed;
  std::vector<std::string> lines;
  // The sink sees each line as it is traced. Reading the file when the box appears proves the save
  // happens before the confirmation box.
  host_->SetTraceSink([&](const std::string& line) {
    lines.push_back(line);
    if (line.find("box") != std::string::npos) savedWhenConfirmed = folder_.Read("dat/my.dat");
  });
  host_->Main().Close();
  EXPECT_TRUE(host_->Main().Closed());
  EXPECT_EQ(lines, (std::vector<std::string>{Cue("CueSound0", "1.wav"), kBox + "\"どきゅん！！\"}"}));
  // The saved counts are the in-memory 0 and 0, not the 4 and 2 of the old file.
  EXPECT_EQ(savedWhenConfirmed, "line one\r\n15\r\n1\r\n0\r\n0\r\n");
}

TEST_F(FormTest, FailedSaveKeepsTheWindowOpen) {
  Start();
  // With the dat folder gone, every save on close fails. Each attempt is expected to give a cue
  // plus a box naming my.dat, and the window stays open.
  std::filesystem::remove_all(folder_ / "dat");
  Trace();
  for (int attempt = 0; attempt < 2; ++attempt) {
    host_->Main().Close();
    EXPECT_FALSE(host_->Main().Closed());
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0], Cue("CueSound0", "1.wav"));
    EXPECT_EQ(trace[1].rfind(kBox, 0), 0u);
    EXPECT_NE(trace[1].find("my.dat"), std::string::npos) << trace[1];
  }
  // The game goes on.
  Click(0, 0);
  EXPECT_TRUE(form_->Timer1->Enabled());
}

TEST_F(FormTest, KeysClearTheBestScoreUntilTheNextSave) {
  for (platform::Key key : {platform::Key::Space, platform::Key::Enter}) {
    SetUp();
    Start();
    host_->KeyPress(key);
    EXPECT_EQ(State().saved.hiScore, 0);
    // The 14 characters are the first two record lines. The best is cleared in memory only, so the
    // file still holds 15.
    EXPECT_EQ(folder_.Read("dat/my.dat").substr(0, 14), "line one\r\n15\r\n");
    TearDown();
  }
}

// The arrow keys and A/D answer exactly as a press on that half would, and
// only while a question is asked; Space and Enter keep clearing the best.
std::string Judged(const GameState& s) {
  // Puts together the side number, phase, counts, time and level, so two games can be compared as
  // one string.
  return std::to_string(int(s.chosenSide)) + " phase " + std::to_string(s.phase) + " good " +
         std::to_string(s.saved.goodCount) + " miss " + std::to_string(s.saved.missCount) + " time " +
         std::to_string(s.timeLeft) + " level " + std::to_string(s.level);
}

TEST_F(FormTest, KeysAnswerLikeAPressOnTheirHalf) {
  using platform::Key;
  const struct {
    Key key;
    int x;
  } cases[] = {{Key::Left, 100}, {Key::A, 100}, {Key::Right, 300}, {Key::D, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.key));
    // Twin games from one seed: one answers with the key, one with a press.
    std::string byPress;
    std::vector<std::string> pressTrace;
    // false comes first, so byPress and pressTrace are filled by the press game before the key
    // game compares against them.
    for (const bool useKey : {false, true}) {
      SetUp();
      Start(9);
      // Keys do nothing on the title, early in a question, or at game over.
      host_->KeyPress(c.key);
      EXPECT_FALSE(form_->Timer1->Enabled());
      Click(0, 0);
      Ticks(2);
      host_->KeyPress(c.key);
      EXPECT_EQ(State().chosenSide, Side::None);
      while (State().phase < 5) Ticks(1);
      Trace();
      if (useKey) {
        host_->KeyPress(c.key);
        EXPECT_EQ(Judged(State()), byPress);
        EXPECT_EQ(Trace(), pressTrace);
        EXPECT_EQ(State().chosenSide, c.x < 200 ? Side::Left : Side::Right);
        RunOut();
        const std::string over = Judged(State());
        // At game over the key must change nothing and must not close the window.
        host_->KeyPress(c.key);
        EXPECT_EQ(Judged(State()), over);
        EXPECT_FALSE(host_->Main().Closed());
      } else {
        Click(c.x, 150);
        byPress = Judged(State());
        pressTrace = Trace();
      }
      TearDown();
    }
  }
}

// M mutes and unmutes the effects and the music at once, on the title, in a
// game and at game over, and changes nothing of the game.
TEST_F(FormTest, MTogglesMuteAndNothingElse) {
  Start(9);
  const auto press = [&] {
    const std::string before = Judged(State());
    host_->KeyPress(platform::Key::M);
    // Each press of M must leave the judged state unchanged. The only thing it may trace is the
    // mute line.
    EXPECT_EQ(Judged(State()), before);
    return Trace();
  };
  Trace();
  EXPECT_FALSE(host_->Muted());
  EXPECT_EQ(press(), (std::vector<std::string>{"{\"muted\":true}"}));
  EXPECT_TRUE(host_->Muted());
  Click(0, 0);
  while (State().phase < 5) Ticks(1);
  Trace();
  EXPECT_EQ(press(), (std::vector<std::string>{"{\"muted\":false}"}));
  EXPECT_FALSE(host_->Muted());
  // Muting during a question must not answer it.
  EXPECT_EQ(State().chosenSide, Side::None);
  RunOut();
  Trace();
  EXPECT_EQ(press(), (std::vector<std::string>{"{\"muted\":true}"}));
  EXPECT_FALSE(host_->Main().Closed());
}

// A gamepad's A starts a game from the title and is もう一回 at game over,
// with the same cues as those presses; during play it does nothing, and it
// never ends the program or clears the best.
TEST_F(FormTest, PadSouthStartsAndRestartsOnly) {
  Start(9);
  Trace();
  host_->KeyPress(platform::Key::PadSouth);
  EXPECT_TRUE(form_->Timer1->Enabled());
  // From the title, PadSouth traces the same three cues that a mouse press does.
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueSound0", "1.wav"), Cue("CueSound0", "start.wav"),
                                               Cue("CueMusic", "T_ssix05.mid")}));
  while (State().phase < 5) Ticks(1);
  Trace();
  const std::string asking = Judged(State());
  host_->KeyPress(platform::Key::PadSouth);
  // While a question is asked, PadSouth changes nothing and traces nothing.
  EXPECT_EQ(Judged(State()), asking);
  EXPECT_TRUE(Trace().empty());
  RunOut();
  Trace();
  host_->KeyPress(platform::Key::PadSouth);
  EXPECT_FALSE(host_->Main().Closed());
  // At game over, PadSouth goes back to the title (Timer1 off) and keeps the best and the window.
  // It traces the same cues as a press on the restart place.
  EXPECT_EQ(State().saved.hiScore, 15);
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueSound0", "1.wav"), Cue("CueSound1", "yatta.wav")}));
}

TEST_F(FormTest, AnyPressStartsAGame) {
  for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    SetUp();
    Start();
    Trace();
    form_->GameState.saved.missCount = 3;
    // The far corner with any button counts as a start.
    Click(399, 299, button);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueSound0", "1.wav"), Cue("CueSound0", "start.wav"),
                                                 Cue("CueMusic", "T_ssix05.mid")}));
    EXPECT_TRUE(form_->Timer1->Enabled());
    EXPECT_FALSE(form_->Timer2->Enabled());
    EXPECT_TRUE(form_->Timer3->Enabled());
    EXPECT_EQ(State().timeLeft, 50);
    EXPECT_EQ(State().level, 0);
    // Starting sets the time to 50 and the level to 0 but leaves the miss count as it was.
    EXPECT_EQ(State().saved.missCount, 3);
    TearDown();
  }
}

TEST_F(FormTest, AnswersAreJudgedOncePerQuestion) {
  Start();
  Click(0, 0);
  Trace();
  Answer(true);
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueSound0", "good.wav")}));
  EXPECT_EQ(State().saved.goodCount, 1);
  Click(100, 150);  // during the reaction
  Click(300, 150);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(State().saved.goodCount, 1);
  // Seven reaction ticks plus the level-change tick take level 0 to 1.
  Ticks(8);
  EXPECT_EQ(State().level, 1);

  const std::int32_t time = State().timeLeft;
  Answer(false);
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueSound0", "gya1.wav")}));
  // A wrong answer costs one second, and LevelAfterMiss(1) keeps the level at 1.
  EXPECT_EQ(State().timeLeft, time - 1);
  EXPECT_EQ(State().saved.missCount, 1);
  Ticks(8);
  EXPECT_EQ(State().level, 1);
}

// A press before the fifth tick of a question does not count.
TEST_F(FormTest, EarlyPressesAreIgnored) {
  Start();
  Click(0, 0);
  Ticks(4);
  // After 4 ticks the phase is 4, one short of the first phase that accepts an answer.
  EXPECT_EQ(State().phase, 4);
  Click(100, 150);
  EXPECT_EQ(State().chosenSide, Side::None);
  Ticks(1);
  Click(100, 150);
  EXPECT_EQ(State().chosenSide, Side::Left);
}

TEST_F(FormTest, LevelUpFanfareAtSix) {
  Start();
  Click(0, 0);
  for (int i = 0; i < 5; ++i) {
    Answer(true);
    // Each round takes the level up by one, so five rounds reach level 5.
    Ticks(8);
  }
  Trace();
  Answer(true);
  Ticks(8);
  EXPECT_EQ(State().level, 6);
  EXPECT_EQ(State().phase, 300);
  const std::vector<std::string> trace = Trace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), Cue("CueSound0", "lv.wav")), 1);
  // The 12 ticks are 10 fanfare ticks, one tick that resets the phase to 0, and one tick that
  // draws a Sums question (phase 1).
  Ticks(12);
  EXPECT_EQ(KindOf(State().level), QuestionKind::Sums);
  EXPECT_EQ(State().phase, 1);
}

TEST_F(FormTest, WrongAnswerWithOneSecondLeftEndsTheGame) {
  Start();
  Click(0, 0);
  Answer(true);
  form_->GameState.timeLeft = 1;
  Ticks(8);
  Answer(false);
  // The wrong answer's one-second cost takes the time from 1 to 0. From then on presses are not
  // judged, so missCount stays at 1.
  EXPECT_EQ(State().timeLeft, 0);
  Click(100, 150);
  EXPECT_EQ(State().saved.missCount, 1);
  Trace();
  Ticks(1);
  EXPECT_TRUE(State().gameOver);
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueMusic", "rei.mid"), Cue("CueSound0", "katan.wav")}));
}

TEST_F(FormTest, GameOverCuesOnceAndCountdownStops) {
  Start();
  Click(0, 0);
  Trace();
  // 50 seconds of 50 ticks each, plus the game-over tick. This traces one time.wav per second and
  // then katan.wav.
  Ticks(50 * 50 + 1);
  const std::vector<std::string> trace = Trace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), Cue("CueSound0", "time.wav")), 50);
  EXPECT_EQ(trace.back(), Cue("CueSound0", "katan.wav"));
  EXPECT_TRUE(State().gameOver);
  // No right answers against a best of 15 leaves the best at 15.
  EXPECT_EQ(State().saved.hiScore, 15);  // 0 right answers against 15
  Ticks(200);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(State().timeLeft, 0);
  // The countdown stops at 0 even though Timer3 stays on.
  EXPECT_TRUE(form_->Timer3->Enabled());
}

TEST_F(FormTest, GameOverPlaces) {
  Start();
  PlayToGameOver();
  Trace();
  // These points fall just right of the restart place, in the gap between the two places, and in
  // the middle of the window. None of them does anything.
  for (auto [x, y] : {std::pair{57, 219}, {0, 258}, {200, 150}}) Click(x, y);
  EXPECT_TRUE(Trace().empty());
  EXPECT_TRUE(State().gameOver);

  form_->GameState.saved.missCount = 4;
  // Restart goes back to the title with 50 seconds and keeps the miss count of 4. The next start
  // zeroes only the good count.
  Click(56, 219);
  EXPECT_EQ(Trace(), (std::vector<std::string>{Cue("CueSound0", "1.wav"), Cue("CueSound1", "yatta.wav")}));
  EXPECT_FALSE(State().gameOver);
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_FALSE(form_->Timer3->Enabled());
  EXPECT_EQ(State().timeLeft, 50);
  Ticks(1);
  EXPECT_EQ(form_->cg.PixelAt(200, 150), kStart);

  Click(0, 0);
  EXPECT_EQ(State().saved.goodCount, 0);
  EXPECT_EQ(State().saved.missCount, 4);
  RunOut();
  Trace();
  // The bottom of the end place closes the window after the confirmation box.
  Click(0, 294);
  EXPECT_TRUE(host_->Main().Closed());
  EXPECT_EQ(Trace().back(), kBox + "\"どきゅん！！\"}");
}

TEST_F(FormTest, RestartWithoutStartPictureIsReported) {
  Start();
  PlayToGameOver();
  std::filesystem::remove(folder_ / "cg/start.bmp");
  Trace();
  Click(0, 230);
  const std::vector<std::string> trace = Trace();
  // The trace has the two restart cues and then the box for the missing picture.
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[2].rfind(kBox, 0), 0u);
  // The steps before the load stand: the title state.
  EXPECT_FALSE(State().gameOver);
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_EQ(State().phase, 0);
  Ticks(5);
  Click(0, 0);
  EXPECT_TRUE(form_->Timer1->Enabled());
}

TEST_F(FormTest, NewBestAtGameOver) {
  // The record is rewritten with a best of 1, so two right answers set a new best of 2.
  form_.reset();
  folder_.Write("dat/my.dat", "\r\n1\r\n1\r\n0\r\n0\r\n");
  Start();
  Click(0, 0);
  Answer(true);
  Ticks(8);
  Answer(true);
  RunOut();
  EXPECT_EQ(State().saved.hiScore, 2);
  host_->Main().Close();
  // The text is empty, then best 2, 1, 2 right answers and 0 misses.
  EXPECT_EQ(folder_.Read("dat/my.dat"), "\r\n2\r\n1\r\n2\r\n0\r\n");
}

}  // namespace
}  // namespace game
