// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The wavemix tool, run as a program on files made here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/mixer/WavBuilder.h"

namespace {

namespace fs = std::filesystem;
using mixer_test::Bytes;
using mixer_test::Fmt;
using mixer_test::Wav;

struct Result {
  int status;
  std::string out;
  std::string err;
};

class WavemixTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kesto_wavemix_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::string Put(const std::string& name, const Bytes& bytes) { return Put(name, std::string(bytes.begin(), bytes.end())); }
  Bytes Get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Runs wavemix with WAVEMIX.INI from this test's folder.
  // `shell`, when given, runs first in the same shell (a limit, say).
  Result Run(const std::string& args, const std::string& env = "", const std::string& shell = "") {
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    const std::string command = "cd '" + dir_.string() + "' && " + shell + "WAVEMIX_INI='" + (dir_ / "WAVEMIX.INI").string() + "' " + env +
                                " '" WAVEMIX_PATH "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    const Bytes o = Get("stdout"), e = Get("stderr");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(o.begin(), o.end()), std::string(e.begin(), e.end())};
  }

  static std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8 | std::uint32_t(b.at(at + 2)) << 16 |
           std::uint32_t(b.at(at + 3)) << 24;
  }

  fs::path dir_;
};

TEST_F(WavemixTool, ConvertWritesTheMixersBytes) {
  Put("in.wav", Wav({1, 2, 11025, 16}, mixer_test::Samples16({0x7FFF, -0x8000, 0x1234, 0x1000, -1, -1})));
  Result r = Run("convert in.wav out.raw");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Get("out.raw"), (Bytes{127, 0x91, 127}));  // (255+0)/2, (0x92+0x90)/2, (127+127)/2
  r = Run("convert --rate 22 --stereo in.wav out.raw");
  ASSERT_EQ(r.status, 0) << r.err;
  // Stereo kept, each frame followed by one interpolated toward the next.
  EXPECT_EQ(Get("out.raw"), (Bytes{255, 0, 201, 72, 0x92, 0x90, 137, 136, 127, 127, 127, 127}));

  Put("bad.wav", Wav({2, 1, 11025, 8}, {1}));
  r = Run("convert bad.wav out.raw");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "wavemix: bad.wav: The file is not a PCM file\n");
}

TEST_F(WavemixTool, SessionPrintsTheSettingsReadFromTheIni) {
  Put("WAVEMIX.INI", "[default]\nRemix=2\nWaveBlocks=9\n[Virtual Wave Out]\nSamplesPerSec=22\nGoodWavePos=1\n");
  const Result r = Run("session --stereo");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "deviceId=0\ndeviceName=Virtual Wave Out\nchannels=2\nsamplesPerSec=22050\navgBytesPerSec=44100\n"
            "blockAlign=2\nblockLength=4096\nblockCount=6\ngoodWavePos=1\nremix=DeferToMixPosition\n");

  Put("WAVEMIX.INI", "[not compatible]\nVirtual Wave Out=1\n");
  const Result refused = Run("session");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "wavemix: Virtual Wave Out is not compatible with the realtime wavemixer\n");
}

// The key takes kHz: the rate written in Hz runs the session at 11025 Hz,
// which the mixer does silently and the tool says.
TEST_F(WavemixTool, SamplesPerSecInHertzIsNamedAsGiving11025) {
  const struct {
    const char* ini;
    const char* args;
    const char* err;
  } cases[] = {
      {"[default]\nSamplesPerSec=44100\n", "session",
       "wavemix: WAVEMIX.INI: SamplesPerSec=44100 is not 11, 22 or 44 (kHz): the session runs at 11025 Hz\n"},
      {"[Virtual Wave Out]\nSamplesPerSec=48\n", "session",
       "wavemix: WAVEMIX.INI: SamplesPerSec=48 is not 11, 22 or 44 (kHz): the session runs at 11025 Hz\n"},
      {"[default]\nSamplesPerSec=44100\n[Virtual Wave Out]\nSamplesPerSec=44\n", "session", ""},
      {"[default]\nSamplesPerSec=44100\n", "session --rate 22", ""},
      {"", "session", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    Put("WAVEMIX.INI", c.ini);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(WavemixTool, RenderWritesWhatTheDevicePlayed) {
  Put("hum.wav", Wav({}, Bytes(100, 0x90)));
  Put("beep.wav", Wav({}, Bytes(500, 0xA0)));
  Put("mix.txt",
      "# a hum, and a beep heard at once over it\n"
      "load hum hum.wav\nload beep beep.wav\nactivate on\nopen all\n"
      "play hum 0 loops forever\nadvance 100\nplay beep 1 fromnow\nadvance 400\n");
  const Result r = Run("render mix.txt out.wav");
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes wav = Get("out.wav");
  ASSERT_GT(wav.size(), 44u + 1102 + 499);
  EXPECT_EQ(Bytes(wav.begin(), wav.begin() + 4), (Bytes{'R', 'I', 'F', 'F'}));
  const Bytes data(wav.begin() + 44, wav.end());
  for (std::size_t i = 0; i < data.size(); ++i)
    ASSERT_EQ(data[i], i >= 1102 && i < 1102 + 499 ? 0xB0 : 0x90) << i;
  // The sizes, written once the render has ended; an odd length is padded.
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(Le32(wav, 40), data.size());
  Put("cut.txt", "load beep beep.wav\nactivate on\nopen 0\nplay beep 0\nadvance 9\nactivate off\n");
  ASSERT_EQ(Run("render cut.txt cut.wav").status, 0);
  const Bytes cut = Get("cut.wav");
  ASSERT_EQ(cut.size(), 44u + 100);
  EXPECT_EQ(Le32(cut, 4), 36u + 100);
  EXPECT_EQ(Le32(cut, 40), 99u);
  EXPECT_EQ(cut.back(), 0);

  Put("bad.txt", "activate on\nopen 0\nplay nothing 0\n");
  const Result bad = Run("render bad.txt out.wav");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad.txt:3: no wave named nothing"), std::string::npos) << bad.err;
  Put("closed.txt", "load beep beep.wav\nactivate on\nopen 0\nplay beep 3\n");
  const Result closed = Run("render closed.txt out.wav");
  EXPECT_EQ(closed.status, 1);
  EXPECT_NE(closed.err.find("closed.txt:4: The specified channel was not open"), std::string::npos) << closed.err;
}

// What the mixer or a WAVE file cannot hold is refused on its line with exit
// 1, at once, and no output is left.
TEST_F(WavemixTool, RenderRefusesWhatItCannotHold) {
  Put("beep.wav", Wav({}, Bytes(500, 0xA0)));
  Put("long.wav", Wav({}, Bytes(40000, 0xA0)));
  const std::string start = "load beep beep.wav\nload long long.wav\nactivate on\nopen all\n";
  const std::string loopsRange = ": the mixer repeats a play 0 to 65534 times, or forever\n";
  const std::string timeline = "it holds 2147483647 bytes: 54:06:23 at 11025 bytes a second";
  struct Case {
    const char* options;
    const char* script;  // after `start`
    std::string err;
  } cases[] = {
      {"", "play beep 0 loops 70000\n", "s.txt:5: loops 70000" + loopsRange},
      {"", "play beep 0 loops -1\n", "s.txt:5: loops -1" + loopsRange},
      {"", "play beep 0 loops 65535\n", "s.txt:5: loops 65535" + loopsRange},
      // 60001 passes of 40000 bytes; the held play is placed by the next.
      {"", "play long 1 hold loops 60000\nadvance 5\nplay beep 0\n",
       "s.txt:7: loops 60000 of long would end past the end of the mixer's timeline (" + timeline + ")\n"},
      {"", "play beep 0 loops forever\nadvance 2147483647\n",
       "s.txt:6: the mixer's timeline has run out (" + timeline + "): what it plays would stop here\n"},
      // The silence up to the second play is over 23 GB.
      {"", "play beep 0\nadvance 2147483647\nplay beep 0\n",
       "s.txt:7: the output would pass 4294967258 bytes of sound, the most a WAVE file holds "
       "(108:12:46 at 11025 bytes a second)\n"},
  };
  for (const Case& c : cases) {
    Put("s.txt", start + c.script);
    Put("out.wav", "an older render");
    const Result r = Run(std::string("render ") + c.options + " s.txt out.wav");
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_EQ(r.err, "wavemix: " + c.err) << c.script;
    EXPECT_FALSE(fs::exists(dir_ / "out.wav")) << c.script;
  }
  // Found by running over 2 GB at 88200 bytes a second, thrown away: the
  // timeline that runs out a few blocks short of its end, and a device that has
  // played more than the timeline holds since it opened (the eighth hour of
  // plays of an hour each).
  std::string hours = start;
  for (int hour = 0; hour < 8; ++hour) hours += "play long 0 loops 991\nadvance 3600100\n";
  const std::string stereo44 = "6:45:47 at 88200 bytes a second";
  const struct {
    std::string script;
    std::string err;
  } runs[] = {
      {start + "play beep 0 loops forever\nadvance 24348000\n",
       "s.txt:6: the mixer's timeline has run out (it holds 2147483647 bytes: " + stereo44 + "): what it plays would stop here\n"},
      {hours, "s.txt:19: the device has played over 2147483647 bytes since it was opened (" + stereo44 +
                  "), more than the mixer can place plays against; activate off and on to go on\n"},
  };
  for (const auto& run : runs) {
    Put("s.txt", run.script);
    const Result r = Run("render --rate 44 --stereo s.txt /dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "wavemix: " + run.err);
  }

  Put("s.txt", start + "play beep 0\nadvance 100\n");
  const Result full = Run("render s.txt /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "wavemix: cannot write /dev/full: No space left on device\n");
  Put("s.txt", start + "play beep 0 loops 65534\nplay beep 1 loops abc\n");
  EXPECT_EQ(Run("render s.txt out.wav").err, "wavemix: s.txt:6: not a number: abc\n");
}

// The render is written as it plays: an hour of 44 kHz stereo (318 MB) in
// an address space of 100 MB.
TEST_F(WavemixTool, RenderStreamsALongRender) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space";
#endif
#endif
  Put("beep.wav", Wav({}, Bytes(500, 0xA0)));
  Put("hour.txt", "load beep beep.wav\nactivate on\nopen all\nplay beep 0 loops forever\nadvance 3600000\n");
  const Result limited = Run("render --rate 44 --stereo hour.txt /dev/null", "", "ulimit -v 100000 && ");
  EXPECT_EQ(limited.status, 0) << limited.err;
}

TEST_F(WavemixTool, PlayReturnsWhenTheFilesHaveEnded) {
  if (KESTO_NULL_BACKEND) GTEST_SKIP() << "the null backend has no sound card";
  Put("a.wav", Wav({}, Bytes(2000, 0xA0)));
  Put("b.wav", Wav({1, 1, 22050, 16}, Bytes(4000, 0x10)));
  const Result r = Run("play a.wav b.wav", "SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Every error says it is the tool's and names the file among several.
TEST_F(WavemixTool, ErrorsArePrefixedAndNameTheFile) {
  Put("a.wav", Wav({}, Bytes(2000, 0xA0)));
  Put("e.wav", Wav({3, 1, 11025, 8}, Bytes(100, 0x80)));
  struct Case {
    const char* args;
    int status;
    const char* err;
  } cases[] = {
      {"play --channel 3 a.wav none.wav", 1, "wavemix: none.wav: Failed to open wave file none.wav\n"},
      {"play a.wav e.wav", 1, "wavemix: e.wav: The file is not a PCM file\n"},
      {"play --channel x a.wav", 2, "wavemix: --channel takes 0..7\n(wavemix --help shows the usage)\n"},
  };
  for (const Case& c : cases) {
    // The files are read once the sound card is open: the null backend has none.
    if (KESTO_NULL_BACKEND && c.status == 1) continue;
    const Result r = Run(c.args, "SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  Put("bad.txt", "load e e.wav\n");
  EXPECT_EQ(Run("render bad.txt out.wav").err, "wavemix: bad.txt:1: e.wav: The file is not a PCM file\n");
}

}  // namespace
