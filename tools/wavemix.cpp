// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// wavemix: the mixer from the command line. Converts a WAVE file to the
// session's output format, shows a session's settings, renders a script of
// mixer operations on the virtual device in virtual time, and plays files
// on the real sound device.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/Output.h"
#include "mixer/Session.h"
#include "mixer/WaveMix.h"
#include "platform/Backend.h"
#include "platform/Files.h"
#include "mixer/device/Profile.h"
#include "platform/ScriptLines.h"
#include "platform/WavFile.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/VirtualWaveOut.h"

namespace {

// The usage text that main prints for --help or -h (exit 0) and when no command is given (exit 2);
// the limits it quotes are the ones the render checks below turn into exit status 1.
constexpr char kHelp[] = R"(usage:
  wavemix [--device virtual|sdl] convert [--rate 11|22|44] [--stereo] IN.wav OUT.raw
  wavemix [--device virtual|sdl] session [--rate 11|22|44] [--stereo]
  wavemix render [--rate 11|22|44] [--stereo] SCRIPT OUT.wav
  wavemix play [--channel N] [--rate 11|22|44] [--stereo] FILE.wav...
  wavemix --help

The session reads WAVEMIX.INI: the file named by the environment variable
WAVEMIX_INI, else the one beside this program. --rate and --stereo go to the
session as its configuration record. Without --device, convert and session
use the virtual device (one device, "Virtual Wave Out", 2 channels).

convert  loads IN.wav as a file and writes its converted samples, exactly as
         the mixer holds them, to OUT.raw.
session  prints the session's settings, one key=value a line.
render   runs SCRIPT against the virtual device in virtual time, starting at
         0 ms, and writes what the device played as a WAV in the session's
         output format, to OUT.wav as it plays (a file, not a pipe: the
         sizes go into its header at the end). While the device is open,
         time in which it had nothing to play is written as silence. A
         render that fails leaves no OUT.wav.
play     plays the files on the real sound device, all starting together,
         each on its own channel (mixed), or all on channel N one after
         another, and returns when they have ended.

Script lines (blank lines and lines starting with # are skipped):
  load NAME FILE      load FILE (relative to the script's folder) as NAME
  release NAME        free the wave
  activate on|off     take or release the wave-out device
  open all            open all eight channels
  open first N        open channels 0 .. N-1
  open CH             open channel CH
  shut all|CH         drop the queue and close
  clear all|CH [noremix]
                      drop the queue; without noremix what was already
                      mixed of it is mixed again
  play NAME CH [replace] [anychannel] [fromnow] [hold] [loops N|forever]
                      queue a play of NAME on channel CH, played N + 1
                      times (N up to 65534) or endlessly
  advance MS          let MS milliseconds of virtual time pass

Errors go to standard error as "wavemix: FILE: text" (the script's line for
render: "wavemix: SCRIPT:LINE: text"). Exit status: 0 done, 1 a mixer error
or a render the mixer or a WAVE file cannot hold as written (a loop count
the play cannot carry, a play that would end past the mixer's timeline of
2147483647 bytes, a timeline that runs out, a device that has played more
than that since it opened, an output over 4294967258 bytes of sound), 2 bad
usage or script.
)";

// Raised for bad command lines; main prints it with a pointer to --help and exits 2, and Render
// also uses it for a script it cannot open.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Filled by ParseOptions from the words after the command, except realDevice, which main sets from
// a leading --device pair.
struct Options {
  // Empty unless --rate was given; CreateSession then leaves the rate to WAVEMIX.INI.
  std::optional<int> rate;
  bool stereo = false;
  // Parsed only for play and not range-checked here; Play rejects values outside 0 ..
  // kChannelCount - 1.
  std::optional<int> channel;
  bool realDevice = false;
  // The non-option words in their order, so options may come before, between or after file names.
  std::vector<std::string> rest;
};

// Later copies of an option win. A --rate or --channel with no word after it falls to the dash
// check and is reported as an unknown option, as is --channel for any command but play. A lone "-"
// is kept as a file name.
Options ParseOptions(const std::vector<std::string>& args, bool allowChannel) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--stereo") {
      options.stereo = true;
    } else if (a == "--rate" && i + 1 < args.size()) {
      const std::string value = args[++i];
      // Checked against the three codes before stoi, so the conversion cannot throw.
      if (value != "11" && value != "22" && value != "44") throw UsageError("--rate takes 11, 22 or 44");
      options.rate = std::stoi(value);
    } else if (allowChannel && a == "--channel" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      int channel = 0;
      // from_chars takes no sign "+" and no spaces, and stops at the first other character. "3x"
      // leaves end short of the word and fails. A number too big for int sets ec. "-1" passes here
      // and is refused in Play.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), channel);
      if (ec != std::errc() || end != value.data() + value.size()) throw UsageError("--channel takes 0..7");
      options.channel = channel;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else {
      options.rest.push_back(a);
    }
  }
  return options;
}

// Sets a flag in the configuration record only for what the command line gave, so any unflagged
// setting comes from the session's own defaults.
mixer::MixSession* CreateSession(const Options& options) {
  mixer::MixConfig config{10, 0, 0, 0};
  if (options.stereo) {
    config.flags |= mixer::CONFIG_CHANNELS;
    config.channels = 2;
  }
  if (options.rate) {
    config.flags |= mixer::CONFIG_SAMPLINGRATE;
    // The kHz code itself (11, 22 or 44) is passed, not a rate in Hz.
    config.samplingRate = std::uint16_t(*options.rate);
  }
  mixer::MixSession* session = mixer::WaveMixInitWithConfig(&config);
  // SamplesPerSec is the rate in kHz; any other value, 44100 among them,
  // gives 11025 Hz without a word from the mixer.
  if (!options.rate) {
    // Without --rate the INI decides the rate, so its value is checked here. The session already
    // exists by then, so a bad value only brings a warning. The lookup tries the device's section
    // first, then [default], then 11.
    const platform::Profile ini = platform::Profile::Read(mixer::WaveMixIniPath());
    // With only [default] SamplesPerSec=44100, code is 44100 and the warning is printed.
    const int code = ini.ReadInt(session->deviceName, "SamplesPerSec", ini.ReadInt("default", "SamplesPerSec", 11));
    if (code != 11 && code != 22 && code != 44)
      std::cerr << "wavemix: WAVEMIX.INI: SamplesPerSec=" << code
                << " is not 11, 22 or 44 (kHz): the session runs at 11025 Hz\n";
  }
  return session;
}

// The host the command runs on: the virtual device in virtual time, or the real one.
struct Platform {
  // Exactly one host is set: virtualHost with device for the virtual case, realHost alone for the
  // real one. device stays null on the real host, so Render and its sink must build
  // Platform(false).
  std::unique_ptr<platform::headless::HeadlessHost> virtualHost;
  std::unique_ptr<platform::WindowlessMixerHost> realHost;
  platform::headless::VirtualWaveOut* device = nullptr;

  // The mixer's host is installed here, so every command builds its Platform before CreateSession.
  explicit Platform(bool real) {
    const std::string folder = platform::ExecutableFolder();
    if (real) {
      realHost = platform::CreateSoundCardHost(folder);
      mixer::WaveMixSetHost(realHost.get());
    } else {
      virtualHost = std::make_unique<platform::headless::HeadlessHost>(folder);
      // The host takes ownership of the device below; the raw device pointer stays valid while
      // virtualHost lives.
      auto wave = std::make_unique<platform::headless::VirtualWaveOut>(*virtualHost);
      device = wave.get();
      virtualHost->SetWaveOut(std::move(wave));
      mixer::WaveMixSetHost(virtualHost.get());
    }
  }
  // Ends any session still current before the host is removed, swallowing mixer errors so that a
  // destructor run during an error return does not throw again.
  ~Platform() {
    if (mixer::currentSession) {
      try {
        mixer::WaveMixEndSession(mixer::currentSession);
      } catch (const mixer::EWaveMixError&) {
      }
    }
    mixer::WaveMixSetHost(nullptr);
  }
};

// Loads a file; a mixer error names the file it concerns.
mixer::MixWave* LoadFile(mixer::MixSession* session, const std::string& path) {
  // The wrapped message starts with the path, which gives "wavemix: FILE: text" in main and the
  // file after the script's line in Render.
  try {
    return mixer::WaveMixLoadWave(session, path.c_str(), nullptr, mixer::LOAD_FILE);
  } catch (const mixer::EWaveMixError& e) {
    throw mixer::EWaveMixError(path + ": " + e.what());
  }
}

// The stream state is checked once, after the write, so a failed open and a failed write give the
// same runtime_error. main reports it with exit 1.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

// convert needs exactly two words. An unwritable OUT.raw is found only after IN.wav has loaded.
int Convert(const Options& options) {
  if (options.rest.size() != 2) throw UsageError("convert takes IN.wav OUT.raw");
  Platform platform(options.realDevice);
  mixer::MixSession* session = CreateSession(options);
  mixer::MixWave* wave = LoadFile(session, options.rest[0]);
  // The samples are copied out because the wave is released before the file is written.
  const std::vector<std::uint8_t> data(wave->data, wave->data + wave->length);
  mixer::WaveMixReleaseWave(session, wave);
  WriteBytes(options.rest[1], data);
  return 0;
}

// Builds the session and prints its fields. Nothing is loaded or played.
int Session(const Options& options) {
  if (!options.rest.empty()) throw UsageError("session takes no file");
  Platform platform(options.realDevice);
  const mixer::MixSession* s = CreateSession(options);
  std::cout << "deviceId=" << s->deviceId << "\n"
            << "deviceName=" << s->deviceName << "\n"
            << "channels=" << s->format.channels << "\n"
            << "samplesPerSec=" << s->format.samplesPerSec << "\n"
            << "avgBytesPerSec=" << s->format.avgBytesPerSec << "\n"
            << "blockAlign=" << s->format.blockAlign << "\n"
            << "blockLength=" << s->blockLength << "\n"
            << "blockCount=" << s->blockCount << "\n"
            << "goodWavePos=" << int(s->goodWavePos) << "\n"
            << "remix=" << (s->remixRoutine == &mixer::DeferToMixPosition ? "DeferToMixPosition" : "RemixBlocks")
            << "\n";
  // The session is left for Platform's destructor to end.
  return 0;
}

// A malformed script line; Render reports it with the line number and exits 2.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A script the mixer or a WAVE file cannot render as written (exit 1).
struct LimitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `bytes` of output at `rate` bytes a second, as h:mm:ss and the rate.
std::string Duration(std::uint64_t bytes, std::uint32_t rate) {
  // The max guards against a zero rate. For example, 2147483647 bytes at 44100 gives 48695
  // seconds, printed as "13:31:35 at 44100 bytes a second".
  const std::uint64_t seconds = bytes / std::max<std::uint32_t>(rate, 1);
  char text[64];
  std::snprintf(text, sizeof text, "%llu:%02u:%02u at %u bytes a second", static_cast<unsigned long long>(seconds / 3600),
                unsigned(seconds / 60 % 60), unsigned(seconds % 60), unsigned(rate));
  return text;
}

// How long the mixer's timeline is: its positions are 32-bit.
std::string TimelineSize(std::uint32_t rate) {
  // Used in the messages for plays and timelines that reach past kNeverPosition.
  return "it holds " + std::to_string(mixer::kNeverPosition) + " bytes: " + Duration(mixer::kNeverPosition, rate);
}

// Takes what the virtual device plays straight into the render's file, and
// stops the virtual clock (the host's stop check) once the render cannot go
// on as written: the file is full or cannot be written, or the session's
// timeline has run out.
class RenderSink final : public platform::headless::RecordingSink {
 public:
  // Hooks itself into the device and into the host's stop check; the lambda captures this. The
  // sink must therefore outlive every AdvanceMs it guards, and its destructor removes both hooks.
  RenderSink(Platform& platform, const mixer::MixSession* session, platform::WavFileWriter& out)
      : platform_(platform), session_(session), out_(out) {
    platform_.device->SetRecordingSink(this);
    // The host consults this while advancing, so a full file, a writer failure or an exhausted
    // timeline ends an advance early instead of running on.
    platform_.virtualHost->SetStopCheck([this] { return full_ || Failed() || TimelineEnded(); });
  }
  ~RenderSink() {
    platform_.device->SetRecordingSink(nullptr);
    platform_.virtualHost->SetStopCheck(nullptr);
  }
  RenderSink(const RenderSink&) = delete;
  RenderSink& operator=(const RenderSink&) = delete;

  // Bytes that do not fit are dropped whole and full_ is set. ScriptPlayer::Run sees Full() after
  // the command and fails the render.
  void Played(const std::uint8_t* bytes, std::size_t count) override {
    if (Fits(count)) out_.Append(bytes, count);
  }
  // Called for idle time while the device is open, because Render turns gap recording on.
  void Silence(std::uint8_t value, std::uint64_t count) override {
    if (Fits(count)) out_.AppendFill(value, count);
  }

  // Set once and never cleared, so once one chunk is refused every later chunk is dropped too.
  bool Full() const { return full_; }
  bool Failed() const { return out_.Failed(); }
  std::uint64_t DataBytes() const { return out_.DataBytes(); }
  // Mixed up to the timeline's last position: what still plays would stop
  // there, and what is queued would never sound.
  bool TimelineEnded() const { return session_->mixPosition == mixer::kNeverPosition; }

 private:
  bool Fits(std::uint64_t count) {
    // Written as a subtraction, so DataBytes() + count cannot overflow. DataBytes() never passes
    // the limit, because only fitting chunks are appended. With 258 bytes left, a 300-byte chunk
    // sets full_.
    if (!full_ && count > platform::kWavMaxDataBytes - out_.DataBytes()) full_ = true;
    return !full_;
  }

  Platform& platform_;
  const mixer::MixSession* session_;
  platform::WavFileWriter& out_;
  bool full_ = false;
};

// Parses a decimal int for channels, counts and milliseconds alike; ranges are left to the caller
// or the mixer. A number too big for int makes stoi throw, and "3x" uses only 1 of 2 characters;
// both give "not a number".
std::int32_t ChannelArg(const std::string& word) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.size() || word.empty()) throw ScriptError("not a number: " + word);
  return value;
}

// Runs the lines of a render script against one session.
class ScriptPlayer {
 public:
  // folder is the script's folder, against which relative load paths are resolved; the sink is
  // only read, to report fullness, the timeline and the bytes written.
  ScriptPlayer(Platform& platform, mixer::MixSession* session, std::filesystem::path folder, const RenderSink& sink)
      : platform_(platform), session_(session), folder_(std::move(folder)), sink_(sink) {}
  // Releases every wave still named when the player goes, including after a failed line. In Render
  // the player is built after Platform, so this runs while the session still exists.
  ~ScriptPlayer() {
    for (auto& [name, wave] : waves_) {
      try {
        mixer::WaveMixReleaseWave(session_, wave);
      } catch (const mixer::EWaveMixError&) {
      }
    }
  }

  // Expects a non-empty word list (the line reader skips blank and # lines). After the command it
  // checks, in this order, for a full file, an exhausted timeline and a saturated position offset,
  // each raising LimitError (exit 1).
  void Run(const std::vector<std::string>& w) {
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return c.name == w[0]; });
    if (command == std::end(kCommands)) throw ScriptError("unknown command: " + w[0]);
    // Checked before dispatch, so each handler may index up to leastWords - 1 without testing the
    // size itself.
    Need(w, command->leastWords);
    (this->*command->run)(w);
    if (sink_.Full())
      throw LimitError("the output would pass " + std::to_string(platform::kWavMaxDataBytes) +
                       " bytes of sound, the most a WAVE file holds (" +
                       Duration(platform::kWavMaxDataBytes, session_->format.avgBytesPerSec) + ")");
    if (sink_.TimelineEnded()) throw TimelineRunOut();
    // The timeline was set while the device's own count (since it opened)
    // was further from it than a position reaches: the offset between
    // them is cut short, and plays would end at the wrong places.
    if (session_->positionOffset == mixer::kNeverPosition)
      throw LimitError("the device has played over " + std::to_string(mixer::kNeverPosition) +
                       " bytes since it was opened (" + Duration(mixer::kNeverPosition, session_->format.avgBytesPerSec) +
                       "), more than the mixer can place plays against; activate off and on to go on");
  }

 private:
  // One script verb: its word, how many words it needs at least, and the member that runs it.
  struct Command {
    std::string_view name;
    std::size_t leastWords;  // the command's own included; more may follow
    void (ScriptPlayer::*run)(const std::vector<std::string>& w);
  };
  // The size matches the eight entries defined after the class.
  static const Command kCommands[8];

  // w[0] is the command word, which Run has already matched, so it exists.
  static void Need(const std::vector<std::string>& w, std::size_t n) {
    if (w.size() < n) throw ScriptError(w[0] + ": missing arguments");
  }

  // Absolute paths are used as given. A duplicate name is refused before loading, so no loaded
  // wave is left without a name.
  void Load(const std::vector<std::string>& w) {
    std::filesystem::path file = w[2];
    if (file.is_relative()) file = folder_ / file;
    if (waves_.count(w[1])) throw ScriptError("wave already loaded: " + w[1]);
    // In C++17 the right side of = runs first, so a failed load throws before any map entry is
    // made.
    waves_[w[1]] = LoadFile(session_, file.string());
  }

  // Wave throws for an unknown name before anything changes. The entry is erased first, so if the
  // release throws the destructor will not release the same wave again.
  void Release(const std::vector<std::string>& w) {
    mixer::MixWave* wave = Wave(w[1]);
    waves_.erase(w[1]);
    mixer::WaveMixReleaseWave(session_, wave);
  }

  // Only "on" and "off" are accepted; anything else is a script error, not a mixer call.
  void Activate(const std::vector<std::string>& w) {
    if (w[1] != "on" && w[1] != "off") throw ScriptError("activate on|off");
    mixer::WaveMixActivate(session_, w[1] == "on" ? 1 : 0);
  }

  // "open first N" needs its count word, which Run's minimum of 2 does not cover, hence the second
  // Need.
  void Open(const std::vector<std::string>& w) {
    if (w[1] == "all") {
      mixer::WaveMixOpenChannels(session_, 0, mixer::CHANNELS_ALL);
    } else if (w[1] == "first") {
      Need(w, 3);
      mixer::WaveMixOpenChannels(session_, ChannelArg(w[2]), mixer::CHANNELS_FIRST);
    } else {
      mixer::WaveMixOpenChannels(session_, ChannelArg(w[1]), mixer::CHANNELS_ONE);
    }
  }

  // shut and clear: a channel or all, clear with an optional noremix.
  void ShutOrClear(const std::vector<std::string>& w) {
    // "all" sends CLEAR_ALL with channel 0. "noremix" is taken only by clear, so "clear 3 noremix"
    // gives flags CLEAR_NOREMIX on channel 3, while "shut 2 noremix" is an unknown word.
    const bool shut = w[0] == "shut";
    std::uint32_t flags = w[1] == "all" ? mixer::CLEAR_ALL : 0;
    const std::int32_t channel = w[1] == "all" ? 0 : ChannelArg(w[1]);
    for (std::size_t i = 2; i < w.size(); ++i) {
      if (!shut && w[i] == "noremix") {
        flags |= mixer::CLEAR_NOREMIX;
      } else {
        throw ScriptError("unknown word: " + w[i]);
      }
    }
    if (shut) {
      mixer::WaveMixShutChannels(session_, channel, flags);
    } else {
      mixer::WaveMixClearChannel(session_, channel, flags);
    }
  }

  void Play(const std::vector<std::string>& w) {
    // Channel and wave are resolved first, so an unknown name or a bad channel is reported before
    // any option word is read; no notification window is given.
    mixer::MixPlayParams params{24, session_, ChannelArg(w[2]), Wave(w[1]), 0, 0, 0};
    // Option words may come in any order. A repeated loops keeps the last count, and a trailing
    // "loops" with no count is reported as an unknown word.
    for (std::size_t i = 3; i < w.size(); ++i) {
      if (w[i] == "replace") {
        params.flags |= mixer::PLAY_REPLACE;
      } else if (w[i] == "anychannel") {
        params.flags |= mixer::PLAY_ANYCHANNEL;
      } else if (w[i] == "fromnow") {
        params.flags |= mixer::PLAY_FROMNOW;
      } else if (w[i] == "hold") {
        params.flags |= mixer::PLAY_HOLD;
      } else if (w[i] == "loops" && i + 1 < w.size()) {
        params.loops = LoopsArg(w[++i]);
      } else {
        throw ScriptError("unknown word: " + w[i]);
      }
    }
    mixer::WaveMixPlay(&params);
    // A held play is not yet placed; its end is checked when a later play without hold places it.
    if (!(params.flags & mixer::PLAY_HOLD)) CheckPlacedEnds();
  }

  // A count of repetitions the play parameters can carry: 0xFFFF is the
  // mixer's "endless", so a count stops one below it.
  static std::uint16_t LoopsArg(const std::string& word) {
    // stoll runs into a 64-bit range, so an oversized count is reported as a limit and not as a
    // bad word.
    if (word == "forever") return mixer::kLoopForever;
    std::size_t used = 0;
    long long count = -1;
    try {
      count = std::stoll(word, &used);
    } catch (const std::out_of_range&) {
      // The whole word was a number too large for long long; count stays -1, so the range check
      // below gives LimitError (exit 1), not "not a number".
      used = word.size();
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != word.size() || word.empty()) throw ScriptError("not a number: " + word);
    // "loops 65535", "loops -1" and the oversized case all land here.
    if (count < 0 || count >= mixer::kLoopForever)
      throw LimitError("loops " + word + ": the mixer repeats a play 0 to " + std::to_string(mixer::kLoopForever - 1) +
                       " times, or forever");
    return std::uint16_t(count);
  }

  // The mixer ends a play whose last pass would reach past its timeline's
  // last position at that position instead: the render would not hold the
  // passes asked for.
  void CheckPlacedEnds() const {
    // Walks each channel's queue through next, skipping the closed-channel marker as well as
    // endless and unplaced plays.
    for (const mixer::MixPlayRequest* r : session_->channel) {
      if (r == mixer::ClosedChannel()) continue;
      for (; r; r = r->next) {
        if (r->params.loops == mixer::kLoopForever || r->start == mixer::kNeverPosition) continue;
        // The last byte of the last pass, computed in 64 bits so that up to 65535 passes of a long
        // wave cannot wrap. Start 1000, length 500, loops 2 gives 3 × 500 + 1000 − 1 = 2499. Start
        // 2000000000, length 100000000, loops 1 gives 2199999999, past a timeline of 2147483647.
        const std::int64_t end = (std::int64_t{r->params.loops} + 1) * r->length + r->start - 1;
        if (end <= mixer::kNeverPosition) continue;
        throw LimitError("loops " + std::to_string(r->params.loops) + " of " + NameOf(r->wave) +
                         " would end past the end of the mixer's timeline (" +
                         TimelineSize(session_->format.avgBytesPerSec) + ")");
      }
    }
  }

  void Advance(const std::vector<std::string>& w) {
    // ChannelArg parses the count. Zero is allowed, and negatives are refused here.
    const std::int32_t ms = ChannelArg(w[1]);
    if (ms < 0) throw ScriptError("advance takes a count of milliseconds");
    // The precheck fails the line without running the clock, so no bytes are written for an
    // advance that must fail.
    if (RunsTimelineOut(std::uint64_t(ms))) throw TimelineRunOut();
    // The sink stops the clock early when the render cannot go on.
    platform_.virtualHost->AdvanceMs(std::uint64_t(ms));
  }

  // Built by value and thrown by the callers, from Run's post-check and from Advance's precheck.
  LimitError TimelineRunOut() const {
    return LimitError("the mixer's timeline has run out (" + TimelineSize(session_->format.avgBytesPerSec) +
                      "): what it plays would stop here");
  }

  // True when the timeline surely runs out within `ms`, so that the clock
  // need not be run (and the file written) to find out: a play that never
  // ends keeps the running device fed, so it plays `ms` worth of bytes, and
  // what it has heard is at most the blocks mixed ahead behind the mixer.
  // Not when the file might fill first: that is left to the run.
  bool RunsTimelineOut(std::uint64_t ms) const {
    // A closed or paused device drains nothing, so no forecast is made. The run itself, with the
    // sink's stop check, decides instead.
    if (!platform_.device->IsOpen() || platform_.device->Paused()) return false;
    bool endless = false;
    for (const mixer::MixPlayRequest* r : session_->channel) {
      if (r == mixer::ClosedChannel()) continue;
      // Endless means placed (start below kNeverPosition) with no end (end at kNeverPosition).
      for (; r; r = r->next) endless = endless || (r->end == mixer::kNeverPosition && r->start < mixer::kNeverPosition);
    }
    if (!endless) return false;
    // The bytes the device consumes in ms. For example, 30000 ms at 44100 gives 1323000.
    const std::uint64_t played = ms * session_->format.avgBytesPerSec / 1000;
    const std::uint64_t ahead = std::uint64_t(session_->blockCount) * std::uint64_t(session_->blockLength);
    const std::uint64_t left = std::uint64_t(mixer::kNeverPosition - session_->mixPosition);
    // Twice the mixed-ahead blocks is the margin. With 1000000 positions left and 32768 bytes
    // ahead the threshold is 1065536, so 1323000 answers true, unless the file would reach its
    // limit first.
    return played >= left + 2 * ahead && sink_.DataBytes() + left + 2 * ahead < platform::kWavMaxDataBytes;
  }

  // A linear search by pointer, used only for error text; a wave with no name left gives a stock
  // phrase.
  std::string NameOf(const mixer::MixWave* wave) const {
    for (const auto& [name, w] : waves_)
      if (w == wave) return name;
    return "a released wave";
  }

  // An unknown name is a script error (exit 2), not a mixer error.
  mixer::MixWave* Wave(const std::string& name) {
    const auto found = waves_.find(name);
    if (found == waves_.end()) throw ScriptError("no wave named " + name);
    return found->second;
  }

  Platform& platform_;
  mixer::MixSession* session_;
  std::filesystem::path folder_;
  const RenderSink& sink_;
  // The names the script has loaded. Load and Release keep it in step with the mixer, and the
  // destructor releases whatever remains.
  std::map<std::string, mixer::MixWave*> waves_;
};

// shut and clear share a handler, which tells them apart by w[0]. load and play need three words
// (a name plus a file or a channel), the rest two.
const ScriptPlayer::Command ScriptPlayer::kCommands[8] = {
    {"load", 3, &ScriptPlayer::Load},   {"release", 2, &ScriptPlayer::Release},
    {"activate", 2, &ScriptPlayer::Activate}, {"open", 2, &ScriptPlayer::Open},
    {"shut", 2, &ScriptPlayer::ShutOrClear}, {"clear", 2, &ScriptPlayer::ShutOrClear},
    {"play", 3, &ScriptPlayer::Play},   {"advance", 2, &ScriptPlayer::Advance},
};

int Render(const Options& options) {
  // render takes exactly SCRIPT and OUT.wav, and always runs on the virtual device, whatever
  // --device said.
  if (options.rest.size() != 2) throw UsageError("render takes SCRIPT OUT.wav");
  std::ifstream script(options.rest[0]);
  // Checked before Platform or the writer exist, so a missing script creates no output.
  if (!script) throw UsageError("cannot read " + options.rest[0]);
  Platform platform(false);
  // Makes the device report idle time as silence, so the WAV's length follows virtual time while
  // the device is open.
  platform.device->SetRecordGaps(true);
  mixer::MixSession* session = CreateSession(options);
  // The file is written as the device plays, and removed again when the
  // render fails.
  platform::WavFileWriter out(options.rest[1], session->format);
  {
    // The block scope destroys the player (releasing its waves) and then the sink (unhooking the
    // device and clock) before Finish writes the header.
    RenderSink sink(platform, session, out);
    ScriptPlayer player(platform, session, std::filesystem::path(options.rest[0]).parent_path(), sink);
    // The loop also ends once the writer reports a failure.
    for (platform::ScriptLines lines(script); lines.Next() && !sink.Failed();) {
      try {
        player.Run(lines.Words());
      } catch (const ScriptError& e) {
        // The line number is that of the line whose command threw. Other exceptions, such as a
        // runtime_error, leave the block and reach main without one.
        std::cerr << "wavemix: " << options.rest[0] << ":" << lines.Number() << ": " << e.what() << "\n";
        return 2;
      } catch (const LimitError& e) {
        std::cerr << "wavemix: " << options.rest[0] << ":" << lines.Number() << ": " << e.what() << "\n";
        return 1;
      } catch (const mixer::EWaveMixError& e) {
        std::cerr << "wavemix: " << options.rest[0] << ":" << lines.Number() << ": " << e.what() << "\n";
        return 1;
      }
    }
  }
  // Runs only after every line succeeded; each error path above returns before it.
  out.Finish();
  return 0;
}

// Counts the end-of-play messages of `play`.
int ended = 0;
// A plain function pointer carries no context, hence the global counter. Every message other than
// kWomDone is ignored.
void CountEnd(platform::WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message == platform::mm::kWomDone) ++ended;
}

int Play(const Options& options) {
  if (options.rest.empty()) throw UsageError("play takes at least one file");
  // The range is checked here because ParseOptions accepted any int.
  if (options.channel && (*options.channel < 0 || *options.channel >= mixer::kChannelCount)) throw UsageError("--channel takes 0..7");
  // play always uses the real device, whatever --device said.
  Platform platform(true);
  platform::WindowlessMixerHost& host = *platform.realHost;
  mixer::MixSession* session = CreateSession(options);
  host.RegisterWindowClass("WavemixPlayEnd", CountEnd, nullptr);
  // This window's handle goes into every play, so end notifications arrive at CountEnd.
  const platform::WindowHandle listener = host.CreateHiddenWindow("WavemixPlayEnd");
  std::vector<mixer::MixWave*> waves;
  // Declared after platform, so it is destroyed first: the device is released and the waves freed
  // before Platform ends the session. This holds on every return and exception, including a load
  // that fails partway.
  struct Release {
    mixer::MixSession* session;
    std::vector<mixer::MixWave*>& waves;
    ~Release() {
      try {
        mixer::WaveMixActivate(session, 0);
        for (mixer::MixWave* wave : waves) mixer::WaveMixReleaseWave(session, wave);
      } catch (const mixer::EWaveMixError&) {
      }
    }
  } release{session, waves};
  double seconds = 0;
  for (const std::string& file : options.rest) {
    waves.push_back(LoadFile(session, file));
    // Summed as if played one after another, which gives mixed playback extra slack. Two waves of
    // 441000 bytes at 44100 bytes a second give 20 seconds.
    seconds += double(waves.back()->length) / session->format.avgBytesPerSec;
  }
  mixer::WaveMixActivate(session, 1);
  mixer::WaveMixOpenChannels(session, 0, mixer::CHANNELS_ALL);
  // Reset just before the plays are queued, so only this run's messages are counted.
  ended = 0;
  // Every play but the last is held, so the last places them all at one
  // position and they start together; otherwise each would queue behind
  // the blocks mixed ahead for the ones before it.
  for (std::size_t i = 0; i < waves.size(); ++i) {
    const std::uint32_t flags = i + 1 < waves.size() ? mixer::PLAY_HOLD : 0;
    // Without --channel, file i goes to channel i mod kChannelCount, so with ten files the ninth
    // and tenth queue behind the first two.
    mixer::MixPlayParams params{24,        session, options.channel.value_or(int(i % mixer::kChannelCount)),
                                waves[i],  listener, flags, 0};
    mixer::WaveMixPlay(&params);
  }
  // The sum of the lengths plus 3 seconds of slack, in the host's 32-bit milliseconds.
  const std::uint32_t deadline = host.Milliseconds() + std::uint32_t(seconds * 1000) + 3000;
  while (ended < int(waves.size()) && std::int32_t(deadline - host.Milliseconds()) > 0) host.WaitAndDispatch(20);
  // An end notification missing at the deadline is exit 1.
  if (ended < int(waves.size())) {
    std::cerr << "wavemix: the device did not finish playing in time\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The words after the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    bool real = false;
    // --device is honoured only as the first two words, before the command.
    if (args.size() >= 2 && args[0] == "--device") {
      if (args[1] != "virtual" && args[1] != "sdl") throw UsageError("--device takes virtual or sdl");
      real = args[1] == "sdl";
      args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
      std::cout << kHelp;
      // With no command the usage text is shown and the status is 2; an explicit --help or -h
      // gives 0. "--device sdl" alone also lands here with 2.
      return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    // Options are parsed before the command is matched, so a bad option is reported even for an
    // unknown command.
    Options options = ParseOptions(args, command == "play");
    options.realDevice = real;
    if (command == "convert") return Convert(options);
    if (command == "session") return Session(options);
    if (command == "render") return Render(options);
    if (command == "play") return Play(options);
    throw UsageError("unknown command " + command);
  } catch (const mixer::EWaveMixError& e) {
    std::cerr << "wavemix: " << e.what() << "\n";
    return 1;
  } catch (const UsageError& e) {
    // Caught before std::exception, since UsageError derives from it.
    std::cerr << "wavemix: " << e.what() << "\n(wavemix --help shows the usage)\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "wavemix: " << e.what() << "\n";
    return 1;
  }
}
