// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// What every platform::Host does the same way, as typed tests over a small
// "maker" per host. A host's own suite defines its maker and instantiates
// HostContract (every host) and, for a host with real windows, also
// WindowedHostContract:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Sdl, HostContract, SdlMaker);
//
// A maker is default-constructible and has:
//   static constexpr bool kVirtualTime;  time moves only as Loop drives it,
//                                        so every instant is exact
//   static std::string Folder();         a program folder, without its separator
//   static constexpr char kSeparator;    the one the host adds
//   std::unique_ptr<Host> Make(const std::string& programFolder);
//   int Loop(Host&);                     runs the event loop until the main
//                                        window has closed or a stop is requested
//   void Press(Host&, int x, int y, MouseButton);   input as the window system
//   void KeyPress(Host&, Key);                      delivers it to the main window
//   void CloseBox(Host&);                           (client pixels, scale 1)
//   std::string Caption(Host&);
//   std::pair<int, int> ClientSize(Host&);
//   int OpenBoxes(Host&);                message boxes open (waiting for the player)
// and, for WindowedHostContract:
//   bool Shown(Host&);                   the main window is on screen
//   Color Pixel(Host&, int x, int y);    what its client area shows there
//   Color FormColour();                  the window's own colour beyond the picture
//   void ConfirmBox(Host&);              the player's Enter on the open box
//
// Input a test gives from a handler has arrived by the loop's next turn (the
// headless host delivers it at once). Every case runs at most one loop,
// ended by the case itself; a safety limit of host time stops a loop whose
// ending never comes, and the case then fails on timedOut.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "platform/MidiPlayer.h"
#include "platform/Picture.h"
#include "mixer/device/WaveOut.h"

namespace host_contract {

using platform::BoxIcon;
using platform::Color;
using platform::Host;
using platform::Key;
using platform::MouseButton;
using platform::Timer;
using platform::WindowHandle;

constexpr std::uint32_t kSafetyMs = 5000;
// A message of the application's own range, as the mixer's procedures get.
constexpr std::uint32_t kUserMessage = 0x400;

// What a hidden window's procedure received, and on which thread.
struct Received {
  WindowHandle window;
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  std::thread::id thread;
};
inline std::vector<Received> received;
inline void RecordingProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  received.push_back({window, message, wParam, lParam, std::this_thread::get_id()});
}

// A window class name no other case took: classes of the system's own
// windows outlive the host that registered them.
inline std::string UniqueClass() {
  static int next = 0;
  return "KestoContract" + std::to_string(++next);
}

template <class Maker>
class HostContract : public ::testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    host = maker.Make(Maker::Folder() + Maker::kSeparator);
    start = host->Milliseconds();
    host->SetStopCheck([this] { return stop || (until && until()) || TimedOut(); });
  }
  void TearDown() override { host.reset(); }

  bool TimedOut() {
    if (!timedOut && Since() > kSafetyMs) timedOut = true;
    return timedOut;
  }
  // Host milliseconds since the host was made.
  std::uint32_t Since() { return host->Milliseconds() - start; }

  // Runs the loop until the main window closes, stop is set or `done` holds.
  // `done` ends it as a stop request does, so no box may be open by then.
  int Loop(std::function<bool()> done = {}) {
    until = std::move(done);
    const int code = maker.Loop(*host);
    until = {};
    return code;
  }

  // An event seen `actual` ms after the start that was due `due` ms after
  // it: at that very instant in virtual time; never sooner in real time.
  static void ExpectAt(std::uint32_t actual, std::uint32_t due, const std::string& what) {
    if constexpr (Maker::kVirtualTime)
      EXPECT_EQ(actual, due) << what;
    else
      EXPECT_GE(actual, due) << what;
  }

  Maker maker;
  std::unique_ptr<Host> host;
  std::uint32_t start = 0;
  bool stop = false;
  bool timedOut = false;
  std::function<bool()> until;
};

TYPED_TEST_SUITE_P(HostContract);

// A timer made disabled never fires; an enabled one fires every interval
// from when it was enabled, never sooner; one enabled late counts from
// then, and stops for good once disabled from its own handler.
TYPED_TEST_P(HostContract, TimersFireEveryIntervalFromWhenEnabled) {
  Host& host = *this->host;
  std::vector<std::uint32_t> steady, late;
  std::uint32_t lateEnabledAt = 0;
  int never = 0;
  std::unique_ptr<Timer> lateTimer;
  auto neverTimer = host.CreateTimer(20, false, [&] { ++never; });
  auto steadyTimer = host.CreateTimer(20, true, [&] {
    steady.push_back(this->Since());
    if (steady.size() == 3) {
      lateEnabledAt = this->Since();
      lateTimer->SetEnabled(true);
    }
    if (steady.size() == 10) host.Main().Close();
  });
  lateTimer = host.CreateTimer(30, false, [&] {
    late.push_back(this->Since());
    if (late.size() == 2) lateTimer->SetEnabled(false);
  });
  EXPECT_FALSE(lateTimer->Enabled());
  EXPECT_TRUE(steadyTimer->Enabled());

  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_EQ(never, 0);
  ASSERT_EQ(steady.size(), 10u);
  for (std::uint32_t k = 0; k < steady.size(); ++k) this->ExpectAt(steady[k], 20 * (k + 1), "steady tick " + std::to_string(k));
  ASSERT_EQ(late.size(), 2u);
  this->ExpectAt(late[0], lateEnabledAt + 30, "first late tick");
  this->ExpectAt(late[1], lateEnabledAt + 60, "second late tick");
  EXPECT_FALSE(lateTimer->Enabled());
  EXPECT_EQ(lateTimer->Interval(), 30u);
  EXPECT_EQ(neverTimer->Interval(), 20u);
}

// Timers due at the same instant fire in the order they were created,
// whatever their intervals. In real time a stall of the machine may make
// the loop late for b's lone tick, which then fires with the others.
TYPED_TEST_P(HostContract, TimersDueTogetherFireInCreationOrder) {
  Host& host = *this->host;
  std::string order;
  int rounds = 0;
  auto a = host.CreateTimer(120, true, [&] { order += 'a'; });
  auto b = host.CreateTimer(60, true, [&] { order += 'b'; });
  auto c = host.CreateTimer(120, true, [&] {
    order += 'c';
    if (++rounds == 2) host.Main().Close();
  });
  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  if constexpr (TypeParam::kVirtualTime)
    EXPECT_EQ(order, "babcbabc");
  else
    EXPECT_TRUE(std::regex_match(order, std::regex("(b?abc){2}"))) << order;
}

// Handlers switch timers: a timer disabled by a handler at the instant it
// was due does not fire; one switched off and on again counts from then;
// enabling one already on changes nothing; a handler may destroy its own
// timer.
TYPED_TEST_P(HostContract, HandlersEnableDisableAndDestroyTimers) {
  Host& host = *this->host;
  std::vector<std::uint32_t> first, restarted, steady;
  int later = 0, self = 0;
  std::unique_ptr<Timer> laterTimer, restartedTimer, steadyTimer, selfTimer, firstTimer;
  firstTimer = host.CreateTimer(100, true, [&] {
    first.push_back(this->Since());
    firstTimer->SetEnabled(false);
    laterTimer->SetEnabled(false);
    restartedTimer->SetEnabled(false);
    restartedTimer->SetEnabled(true);
    steadyTimer->SetEnabled(true);
  });
  laterTimer = host.CreateTimer(100, true, [&] { ++later; });
  restartedTimer = host.CreateTimer(150, true, [&] { restarted.push_back(this->Since()); });
  steadyTimer = host.CreateTimer(150, true, [&] { steady.push_back(this->Since()); });
  selfTimer = host.CreateTimer(40, true, [&] {
    ++self;
    selfTimer.reset();
  });
  EXPECT_EQ(this->Loop([&] { return steady.size() >= 2 && !restarted.empty(); }), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(later, 0);
  ASSERT_EQ(first.size(), 1u);
  this->ExpectAt(first[0], 100, "first");
  this->ExpectAt(restarted[0], first[0] + 150, "restarted");
  this->ExpectAt(steady[0], 150, "steady");
  this->ExpectAt(steady[1], 300, "steady again");
  EXPECT_FALSE(firstTimer->Enabled());
  EXPECT_FALSE(laterTimer->Enabled());
  EXPECT_TRUE(restartedTimer->Enabled());
  EXPECT_EQ(restartedTimer->Interval(), 150u);
}

// The mixer's posts, made from another thread (the sound card's): each
// reaches the procedure on the loop's thread, in order, with its window and
// parameters; none is delivered before the loop runs.
TYPED_TEST_P(HostContract, MessagesPostedFromAnotherThreadReachTheProcedureOnTheLoopThreadInOrder) {
  Host& host = *this->host;
  const std::string name = UniqueClass();
  ASSERT_TRUE(host.RegisterWindowClass(name, RecordingProc, nullptr));
  const WindowHandle window = host.CreateHiddenWindow(name);
  ASSERT_NE(window, 0u);
  constexpr std::size_t kPosts = 1000;
  std::thread poster([&] {
    for (std::size_t i = 0; i + 1 < kPosts; ++i) EXPECT_TRUE(host.Post(window, kUserMessage, i, -std::intptr_t(i) - 1));
    EXPECT_TRUE(host.Post(window, platform::mm::kWomDone, kPosts - 1, 1234));
  });
  poster.join();
  EXPECT_TRUE(received.empty());  // posted, not sent

  EXPECT_EQ(this->Loop([&] { return received.size() >= kPosts; }), 0);
  ASSERT_FALSE(this->timedOut);
  ASSERT_EQ(received.size(), kPosts);
  for (std::size_t i = 0; i < kPosts; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(received[i].window, window);
    EXPECT_EQ(received[i].message, i + 1 < kPosts ? kUserMessage : platform::mm::kWomDone);
    EXPECT_EQ(received[i].wParam, i);
    EXPECT_EQ(received[i].lParam, i + 1 < kPosts ? -std::intptr_t(i) - 1 : 1234);
    EXPECT_EQ(received[i].thread, std::this_thread::get_id());
  }
}

// The host's one wave-out device gives a played block back as the mixer
// expects it: marked done, and an mm::kWomDone notice with the device's
// handle and the block, posted to the window named at the open and
// delivered on the loop's thread.
TYPED_TEST_P(HostContract, WaveOutBlocksComeBackAsDoneNotices) {
  Host& host = *this->host;
  const std::string name = UniqueClass();
  ASSERT_TRUE(host.RegisterWindowClass(name, RecordingProc, nullptr));
  const WindowHandle window = host.CreateHiddenWindow(name);
  platform::WaveOut& device = host.WaveOutDevice();
  EXPECT_EQ(&device, &host.WaveOutDevice());
  const platform::PcmWaveFormat format{1, 1, 22050, 44100, 2, 16};
  platform::WaveOutHandle handle = 0;
  const platform::MmResult opened = device.Open(&handle, platform::mm::kWaveMapper, format, window);
  if (opened == platform::mm::kBadDeviceId || opened == platform::mm::kNoDriver)
    GTEST_SKIP() << "no wave-out device on this machine (" << opened << ")";
  ASSERT_EQ(opened, platform::mm::kNoError);
  std::vector<std::uint8_t> samples(2 * 22050 / 20);  // 50 ms of silence
  platform::WaveHeader block;
  block.data = samples.data();
  block.bufferLength = std::uint32_t(samples.size());
  ASSERT_EQ(device.PrepareHeader(handle, &block), platform::mm::kNoError);
  ASSERT_EQ(device.Write(handle, &block), platform::mm::kNoError);

  EXPECT_EQ(this->Loop([&] { return !received.empty(); }), 0);
  ASSERT_FALSE(this->timedOut);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].window, window);
  EXPECT_EQ(received[0].message, platform::mm::kWomDone);
  EXPECT_EQ(received[0].wParam, handle);
  EXPECT_EQ(received[0].lParam, reinterpret_cast<std::intptr_t>(&block));
  EXPECT_EQ(received[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(block.flags & platform::mm::kHeaderDone);
  EXPECT_EQ(device.UnprepareHeader(handle, &block), platform::mm::kNoError);
  EXPECT_EQ(device.Close(handle), platform::mm::kNoError);
}

// A class registers once; a hidden window needs a registered class; a
// destroyed window takes no posts and loses those still waiting, while its
// sibling gets its own.
TYPED_TEST_P(HostContract, WindowClassesAndDestroyedWindows) {
  Host& host = *this->host;
  const std::string name = UniqueClass(), other = UniqueClass();
  std::uint32_t error = 99;
  ASSERT_TRUE(host.RegisterWindowClass(name, RecordingProc, &error));
  EXPECT_EQ(error, 0u);
  EXPECT_FALSE(host.RegisterWindowClass(name, RecordingProc, &error));
  EXPECT_EQ(error, platform::kErrorClassAlreadyExists);
  EXPECT_EQ(host.CreateHiddenWindow(UniqueClass()), 0u);
  ASSERT_TRUE(host.RegisterWindowClass(other, RecordingProc, &error));

  const WindowHandle gone = host.CreateHiddenWindow(name), kept = host.CreateHiddenWindow(other);
  ASSERT_NE(gone, 0u);
  ASSERT_NE(kept, 0u);
  ASSERT_NE(gone, kept);
  ASSERT_TRUE(host.Post(gone, kUserMessage, 1, 0));
  ASSERT_TRUE(host.Post(kept, kUserMessage, 2, 0));
  host.DestroyHiddenWindow(gone);
  EXPECT_FALSE(host.Post(gone, kUserMessage, 3, 0));
  EXPECT_FALSE(host.Post(0, kUserMessage, 4, 0));
  ASSERT_TRUE(host.Post(kept, kUserMessage, 5, 0));

  EXPECT_EQ(this->Loop([&] { return received.size() >= 2; }), 0);
  ASSERT_FALSE(this->timedOut);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].window, kept);
  EXPECT_EQ(received[0].wParam, 2u);
  EXPECT_EQ(received[1].wParam, 5u);
}

// The main window takes its caption and size; presses on the picture reach
// onMouseDown with their pixel and button, the game's keys reach onKey, and
// what a handler posts is delivered after it.
TYPED_TEST_P(HostContract, MainWindowDeliversPressesAndKeys) {
  Host& host = *this->host;
  auto& maker = this->maker;
  platform::Picture picture(400, 300);
  platform::MainWindow& main = host.Main();
  main.SetCaption("ミルタスチャレンジ");
  main.SetClientSize(400, 300);
  main.SetPicture(&picture);
  const std::string name = UniqueClass();
  ASSERT_TRUE(host.RegisterWindowClass(name, RecordingProc, nullptr));
  const WindowHandle window = host.CreateHiddenWindow(name);

  struct Press {
    int x, y;
    MouseButton button;
    bool operator==(const Press&) const = default;
  };
  std::vector<Press> presses;
  std::vector<Key> keys;
  main.onMouseDown = [&](int x, int y, MouseButton button) {
    presses.push_back({x, y, button});
    host.Post(window, kUserMessage, presses.size(), 0);
  };
  main.onKey = [&](Key key) { keys.push_back(key); };
  const std::vector<Press> sent = {{0, 0, MouseButton::Left}, {399, 299, MouseButton::Right}, {200, 150, MouseButton::Middle}};
  const std::vector<Key> typed = {Key::Space, Key::Enter, Key::Left, Key::Right, Key::A, Key::D, Key::M};
  std::string caption;
  std::pair<int, int> size;
  int ticks = 0;
  auto driver = host.CreateTimer(20, true, [&] {
    if (++ticks == 1) {
      caption = maker.Caption(host);
      size = maker.ClientSize(host);
      for (const Press& p : sent) maker.Press(host, p.x, p.y, p.button);
      for (Key key : typed) maker.KeyPress(host, key);
    } else if (ticks == 3) {
      main.Close();
    }
  });
  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_EQ(caption, "ミルタスチャレンジ");
  EXPECT_EQ(size, std::make_pair(400, 300));
  EXPECT_EQ(presses, sent);
  EXPECT_EQ(keys, typed);
  ASSERT_EQ(received.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(received[i].wParam, i + 1);
}

// The close box asks onCloseQuery: a refusal keeps the window and the loop
// going, with input still delivered; an acceptance closes the window and
// ends Run, and input after it reaches nobody.
TYPED_TEST_P(HostContract, CloseBoxAsksTheQueryAndEndsTheLoop) {
  Host& host = *this->host;
  auto& maker = this->maker;
  int queries = 0, ticks = 0, presses = 0, keys = 0;
  host.Main().onCloseQuery = [&] { return ++queries >= 2; };
  host.Main().onMouseDown = [&](int, int, MouseButton) { ++presses; };
  host.Main().onKey = [&](Key) { ++keys; };
  auto driver = host.CreateTimer(20, true, [&] {
    ++ticks;
    if (ticks == 1 || ticks == 5) {
      maker.CloseBox(host);
      maker.Press(host, 10, 10, MouseButton::Left);
      maker.KeyPress(host, Key::Space);
    }
  });
  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_EQ(queries, 2);
  EXPECT_GE(ticks, 5);
  EXPECT_TRUE(host.Main().Closed());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(keys, 1);
}

// A stop request (a signal) answers an open box with its first button and
// ends the loop without the close query; while it holds, a box returns its
// first button at once.
TYPED_TEST_P(HostContract, StopRequestAnswersBoxesAndEndsTheLoopWithoutTheQuery) {
  Host& host = *this->host;
  int queries = 0, ticks = 0, answer = -1;
  host.Main().onCloseQuery = [&] { return ++queries > 0; };
  std::unique_ptr<Timer> opener;
  opener = host.CreateTimer(40, true, [&] {
    opener->SetEnabled(false);
    answer = host.ShowMessageBox("止める箱", "保存できません", BoxIcon::Error, {"OK", "保存せずに終了"});
  });
  auto ticker = host.CreateTimer(20, true, [&] {
    if (++ticks == 6) this->stop = true;
  });
  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_EQ(answer, 0);
  EXPECT_GE(ticks, 6);
  EXPECT_EQ(queries, 0);
  EXPECT_FALSE(host.Main().Closed());
  EXPECT_EQ(this->maker.OpenBoxes(host), 0);
  EXPECT_EQ(host.ShowMessageBox("次の箱", "text", BoxIcon::None, {"OK", "保存せずに終了"}), 0);
  EXPECT_EQ(host.ShowMessageBox("次の箱", "text", BoxIcon::None), 0);
}

// The program's folder ends with the host's separator, given or not; the
// mixer reads WAVEMIX.INI there; the record lies in its dat/ unless the
// program names another folder.
TYPED_TEST_P(HostContract, FoldersEndWithTheSeparator) {
  const std::string folder = TypeParam::Folder() + TypeParam::kSeparator;
  for (const std::string& given : {TypeParam::Folder(), folder}) {
    SCOPED_TRACE(given);
    this->host.reset();
    this->host = this->maker.Make(given);
    Host& host = *this->host;
    EXPECT_EQ(host.ProgramFolder(), folder);
    EXPECT_EQ(host.ConfigFolder(), folder);
    const std::string record = host.RecordFolder();
    EXPECT_EQ(record.rfind(folder, 0), 0u) << record;
    EXPECT_TRUE(record.ends_with("dat/")) << record;
    host.SetRecordFolder("/home/player/.local/share/kesto/");
    EXPECT_EQ(host.RecordFolder(), "/home/player/.local/share/kesto/");
  }
}

// The music player refuses what is no regular file with the error the game
// reports.
TYPED_TEST_P(HostContract, MidiPlayerRefusesWhatIsNoFile) {
  const std::string dir = ::testing::TempDir();
  const auto player = this->host->CreateMidiPlayer();
  ASSERT_TRUE(player);
  for (const std::string& path : {dir + "no-such-piece.mid", dir, std::string()}) {
    player->SetFileName(path);
    EXPECT_THROW(player->Open(), std::runtime_error) << path;
  }
  player->Close();
}

REGISTER_TYPED_TEST_SUITE_P(HostContract, TimersFireEveryIntervalFromWhenEnabled, TimersDueTogetherFireInCreationOrder,
                            HandlersEnableDisableAndDestroyTimers,
                            MessagesPostedFromAnotherThreadReachTheProcedureOnTheLoopThreadInOrder,
                            WaveOutBlocksComeBackAsDoneNotices,
                            WindowClassesAndDestroyedWindows, MainWindowDeliversPressesAndKeys,
                            CloseBoxAsksTheQueryAndEndsTheLoop, StopRequestAnswersBoxesAndEndsTheLoopWithoutTheQuery,
                            FoldersEndWithTheSeparator, MidiPlayerRefusesWhatIsNoFile);

// Hosts with real windows: what they paint, and boxes that wait for the
// player.
template <class Maker>
class WindowedHostContract : public HostContract<Maker> {};

TYPED_TEST_SUITE_P(WindowedHostContract);

// The window shows the picture 1:1 from its top-left corner with the
// window's own colour beyond it; drawing after an event shows without
// being asked for; presses beyond the picture reach nobody. The window is
// shown while the loop runs and hidden once closed.
TYPED_TEST_P(WindowedHostContract, WindowShowsThePictureAndTakesPressesOnIt) {
  Host& host = *this->host;
  auto& maker = this->maker;
  platform::Picture picture(400, 300);
  picture.SetPen(Color{255, 234, 255});
  picture.SetBrush(Color{255, 234, 255});
  picture.Rectangle(0, 0, 400, 300);
  platform::MainWindow& main = host.Main();
  main.SetClientSize(401, 301);
  main.SetPicture(&picture);
  std::vector<std::pair<int, int>> presses;
  main.onMouseDown = [&](int x, int y, MouseButton) { presses.push_back({x, y}); };

  EXPECT_FALSE(maker.Shown(host));
  bool shown = false;
  Color inside, corner, beyond, afterChange;
  std::pair<int, int> laidOut, resized;
  int ticks = 0;
  auto driver = host.CreateTimer(20, true, [&] {
    switch (++ticks) {
      case 1:
        shown = maker.Shown(host);
        laidOut = maker.ClientSize(host);
        inside = maker.Pixel(host, 10, 10);
        corner = maker.Pixel(host, 399, 299);
        beyond = maker.Pixel(host, 400, 300);
        maker.Press(host, 400, 10, MouseButton::Left);
        maker.Press(host, 10, 300, MouseButton::Left);
        maker.Press(host, 399, 0, MouseButton::Left);
        break;
      case 2:
        picture.SetBrush(Color{0, 0, 255});
        picture.Rectangle(0, 0, 20, 20);
        break;
      case 4:
        afterChange = maker.Pixel(host, 10, 10);
        main.SetClientSize(400, 300);
        break;
      case 6:
        resized = maker.ClientSize(host);
        main.Close();
        break;
    }
  });
  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_TRUE(shown);
  EXPECT_EQ(laidOut, std::make_pair(401, 301));
  EXPECT_EQ(inside, (Color{255, 234, 255}));
  EXPECT_EQ(corner, (Color{255, 234, 255}));
  EXPECT_EQ(beyond, maker.FormColour());
  EXPECT_EQ(afterChange, (Color{0, 0, 255}));
  EXPECT_EQ(resized, std::make_pair(400, 300));
  EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{399, 0}}));
  EXPECT_FALSE(maker.Shown(host));
}

// A box opened by a handler runs the loop until the player confirms it:
// timers and posted messages go on, presses, keys and the close box of the
// main window reach nobody, and a key other than Enter or Space does not
// answer.
TYPED_TEST_P(WindowedHostContract, BoxRunsTheLoopUntilConfirmed) {
  Host& host = *this->host;
  auto& maker = this->maker;
  const std::string name = UniqueClass();
  ASSERT_TRUE(host.RegisterWindowClass(name, RecordingProc, nullptr));
  const WindowHandle window = host.CreateHiddenWindow(name);
  int presses = 0, keys = 0, queries = 0, ticksInBox = 0, answer = -1;
  std::size_t receivedInBox = 0;
  host.Main().onMouseDown = [&](int, int, MouseButton) { ++presses; };
  host.Main().onKey = [&](Key) { ++keys; };
  host.Main().onCloseQuery = [&] { return ++queries > 0; };
  std::unique_ptr<Timer> opener;
  opener = host.CreateTimer(20, true, [&] {
    opener->SetEnabled(false);
    answer = host.ShowMessageBox("ミルタスちゃん", "ファイルが開けません。\n二行目", BoxIcon::Error,
                                 {"OK", "保存せずに終了"});
    receivedInBox = received.size();
    host.Main().Close();
  });
  auto ticker = host.CreateTimer(20, true, [&] {
    if (maker.OpenBoxes(host) != 1) return;
    switch (++ticksInBox) {
      case 2: host.Post(window, kUserMessage, 7, 8); break;
      case 3:
        maker.Press(host, 100, 100, MouseButton::Left);
        maker.KeyPress(host, Key::A);
        maker.KeyPress(host, Key::Right);
        maker.CloseBox(host);
        break;
      case 6: maker.ConfirmBox(host); break;
    }
  });
  EXPECT_EQ(this->Loop(), 0);
  ASSERT_FALSE(this->timedOut);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(ticksInBox, 6);
  EXPECT_EQ(receivedInBox, 1u);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(keys, 0);
  EXPECT_EQ(queries, 1);  // the handler's own close, after the box
  EXPECT_EQ(maker.OpenBoxes(host), 0);
}

// The fatal start-up error is shown before the main window ever is, and
// timers run while it waits.
TYPED_TEST_P(WindowedHostContract, BoxWorksBeforeTheLoopRuns) {
  Host& host = *this->host;
  auto& maker = this->maker;
  int ticks = 0;
  auto confirmer = host.CreateTimer(20, true, [&] {
    if (++ticks == 3) maker.ConfirmBox(host);
  });
  EXPECT_EQ(host.ShowMessageBox("Error", "Cannot open the wave output device.", BoxIcon::Error), 0);
  EXPECT_FALSE(this->TimedOut());
  EXPECT_GE(ticks, 3);
  EXPECT_FALSE(maker.Shown(host));
  EXPECT_EQ(maker.OpenBoxes(host), 0);
}

REGISTER_TYPED_TEST_SUITE_P(WindowedHostContract, WindowShowsThePictureAndTakesPressesOnIt, BoxRunsTheLoopUntilConfirmed,
                            BoxWorksBeforeTheLoopRuns);

}  // namespace host_contract
