// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The headless host's own behaviour: virtual time and its sources, the
// trace. What every host does alike is tested once over all of them
// (tests/platform/HostContract.h, here HeadlessHostContractTest.cpp).
#include "platform/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MidiPlayer.h"

namespace {

using platform::headless::HeadlessHost;
using platform::headless::TimedSource;

// What the handlers saw, as "name@ms".
std::vector<std::string> events;

// Logs the name with the host's virtual milliseconds at the moment the handler runs.
void Note(HeadlessHost& host, const std::string& name) {
  events.push_back(name + "@" + std::to_string(host.Milliseconds()));
}

// LoggingProc is a plain function, so it reaches the fixture's host through this pointer, which
// SetUp sets.
HeadlessHost* procHost = nullptr;
void LoggingProc(platform::WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  Note(*procHost, "msg" + std::to_string(message));
}

// Each test gets a host on /game with a hidden window of class Log, so every message the window
// receives is logged as msgN.
class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    procHost = &host;
    std::uint32_t error = 0;
    ASSERT_TRUE(host.RegisterWindowClass("Log", LoggingProc, &error));
    window = host.CreateHiddenWindow("Log");
    ASSERT_NE(window, 0u);
  }

  HeadlessHost host{"/game"};
  platform::WindowHandle window = 0;
};

// An advance runs what is due up to and including its instant and leaves
// the clock there; an interval of 0 is 1 ms.
TEST_F(HeadlessHostTest, AdvanceRunsTimersUpToAndIncludingItsInstant) {
  struct Case {
    std::uint32_t interval;
    std::uint64_t enableAtMs;
    std::uint64_t runToMs;
    std::vector<std::string> fired;
  } cases[] = {
      {10, 0, 35, {"t@10", "t@20", "t@30"}},
      {10, 7, 37, {"t@17", "t@27", "t@37"}},
      {0, 0, 3, {"t@1", "t@2", "t@3"}},  // 0 is clamped to 1 ms
  };
  for (const auto& c : cases) {
    HeadlessHost fresh{"/"};
    events.clear();
    // The timer is created with false and enabled at enableAtMs; ticks then follow every interval
    // from that instant. Enabled at 7 with interval 10, it fires at 17, 27 and 37, and 47 falls
    // past 37.
    auto timer = fresh.CreateTimer(c.interval, false, [&] { Note(fresh, "t"); });
    fresh.AdvanceMs(c.enableAtMs);
    timer->SetEnabled(true);
    // AdvanceTo takes microseconds, while AdvanceMs takes milliseconds.
    fresh.AdvanceTo(c.runToMs * 1000);
    EXPECT_EQ(events, c.fired) << "interval " << c.interval;
    EXPECT_EQ(fresh.NowMicros(), c.runToMs * 1000);
  }
}

TEST_F(HeadlessHostTest, MessagesPostedByHandlersRunBeforeTheNextTimer) {
  // Both timers fall due at 10 ms. The messages a posts are delivered before b runs, and the
  // message posted at 0 is delivered at 0.
  auto a = host.CreateTimer(10, true, [&] {
    Note(host, "a");
    host.Post(window, 1, 0, 0);
    host.Post(window, 2, 0, 0);
  });
  auto b = host.CreateTimer(10, true, [&] { Note(host, "b"); });
  host.Post(window, 0, 0, 0);
  host.AdvanceMs(10);
  EXPECT_EQ(events, (std::vector<std::string>{"msg0@0", "a@10", "msg1@10", "msg2@10", "b@10"}));
}

// Reports a fixed list of instants.
class ScriptedSource : public TimedSource {
 public:
  // Instants are in microseconds; once the list is used up, UINT64_MAX reports that nothing more
  // is due.
  ScriptedSource(HeadlessHost& host, std::vector<std::uint64_t> at) : host_(host), at_(std::move(at)) {}
  std::uint64_t NextEventMicros() const override {
    return next_ < at_.size() ? at_[next_] : UINT64_MAX;
  }
  // The host must already have moved its clock to the instant it passes in; each run moves on to
  // the next instant.
  void RunDue(std::uint64_t nowMicros) override {
    EXPECT_EQ(nowMicros, host_.NowMicros());
    ++next_;
    Note(host_, "src");
  }

 private:
  HeadlessHost& host_;
  std::vector<std::uint64_t> at_;
  std::size_t next_ = 0;
};

TEST_F(HeadlessHostTest, TimedSourcesInterleaveWithTimersAndWinTies) {
  // 2500 µs logs as src@2 because milliseconds are truncated. At 10 ms the source runs before the
  // timer, and 40000 never runs because the source is removed at 20 ms.
  ScriptedSource source(host, {2500, 10000, 12500, 40000});
  auto timer = host.CreateTimer(10, true, [&] { Note(host, "t"); });
  host.AddTimedSource(&source);
  host.AdvanceMs(20);
  host.RemoveTimedSource(&source);
  host.AdvanceMs(30);
  EXPECT_EQ(events, (std::vector<std::string>{"src@2", "src@10", "t@10", "src@12", "t@20",
                                              "t@30", "t@40", "t@50"}));
}

TEST_F(HeadlessHostTest, MessageBoxTracesAndReturns) {
  host.ShowMessageBox("Error", "Can\xB4t \"open\"", platform::BoxIcon::Error);
  ASSERT_EQ(host.Traced().size(), 1u);
  EXPECT_EQ(host.Traced()[0], R"({"box":"Error","text":"Can\u00b4t \"open\""})");

  std::vector<std::string> sunk;
  // Once a sink is set, lines go only to it and Traced stops growing.
  host.SetTraceSink([&](const std::string& line) { sunk.push_back(line); });
  host.ShowMessageBox("a", "b", platform::BoxIcon::None);
  EXPECT_EQ(sunk, (std::vector<std::string>{R"({"box":"a","text":"b"})"}));
  EXPECT_EQ(host.Traced().size(), 1u);
}

// The clock counts whole milliseconds of virtual time, and wraps.
TEST_F(HeadlessHostTest, ClockCountsVirtualMillisecondsAndWraps) {
  // 1999 µs is 1 whole millisecond.
  host.AdvanceTo(1999);
  EXPECT_EQ(host.Milliseconds(), 1u);
  // 2^32 s plus 5 s in microseconds is 2^32 ms plus 5 ms, so the 32-bit count wraps to 5.
  host.AdvanceTo((std::uint64_t{1} << 32) * 1000 + 5000);
  EXPECT_EQ(host.Milliseconds(), 5u);
}

TEST_F(HeadlessHostTest, MidiPlayerChecksTheFileAndTracesPlay) {
  std::string dir = ::testing::TempDir();
  std::string good = dir + "kuvol.mid", bad = dir + "bad.mid";
  // A file beginning with MThd is accepted; Play traces only the file's name.
  std::ofstream(good, std::ios::binary) << "MThd";
  std::ofstream(bad, std::ios::binary) << "RIFF....";

  auto player = host.CreateMidiPlayer();
  player->SetFileName(good);
  player->Open();
  player->Play();
  EXPECT_EQ(host.Traced(), (std::vector<std::string>{R"({"music":"kuvol.mid"})"}));

  // A wrong header, a missing file and an empty name each make Open throw.
  for (const std::string& path : {bad, dir + "missing.mid", std::string()}) {
    player->SetFileName(path);
    EXPECT_THROW(player->Open(), std::runtime_error) << path;
    player->Play();  // the failed open closed the piece opened before
  }
  EXPECT_EQ(host.Traced().size(), 1u);
}

}  // namespace
