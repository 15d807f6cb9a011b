// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "app/Application.h"

#include <exception>
#include <iostream>
#include <stdexcept>

#include "mixer/WaveMix.h"
#include "app/HeadlessRunner.h"
#include "game/GameState.h"
#include "game/Record.h"
#include "platform/Backend.h"
#include "platform/Scaling.h"
#include "platform/Signals.h"

namespace app {
namespace {

// Form1 as the platform sees a running game (the browser's page).
class RunningForm1 final : public platform::RunningGame {
 public:
  explicit RunningForm1(game::TForm1& form) : form_(form) {}
  // Builds the object by concatenation from numbers and two booleans only, so nothing needs
  // escaping; left and right come from game::LeftValue and game::RightValue, and playing is
  // whether Timer1 is enabled rather than a GameState field.
  std::string StateJson() override {
    const game::GameState& s = form_.GameState;
    return "{\"goodCount\":" + std::to_string(s.saved.goodCount) + ",\"missCount\":" +
           std::to_string(s.saved.missCount) + ",\"hiScore\":" + std::to_string(s.saved.hiScore) +
           ",\"level\":" + std::to_string(s.level) + ",\"left\":" + std::to_string(game::LeftValue(s)) +
           ",\"right\":" + std::to_string(game::RightValue(s)) + ",\"timeLeft\":" + std::to_string(s.timeLeft) +
           ",\"frameCount\":" + std::to_string(s.frameCount) + ",\"phase\":" + std::to_string(s.phase) +
           ",\"gameOver\":" + (s.gameOver ? "true" : "false") +
           ",\"playing\":" + (form_.Timer1->Enabled() ? "true" : "false") + "}";
  }
  std::string RecordText() override { return game::FormatRecord(form_.GameState.saved); }
  std::int32_t Best() override { return form_.GameState.saved.hiScore; }
  // Overwrites the saved best score without any comparison, so a value the platform hands back,
  // even a lower one, becomes the form's hiScore.
  void TakeBest(std::int32_t best) override { form_.GameState.saved.hiScore = best; }

 private:
  // A reference: the wrapper must not outlive the form, which RunWindowed keeps by declaring it
  // inside the block that owns the form.
  game::TForm1& form_;
};

}  // namespace

std::unique_ptr<game::TForm1> CreateForm1(platform::Host& host, std::optional<std::uint32_t> seed,
                                          const FormFactory& make) {
  std::unique_ptr<game::TForm1> form;
  try {
    // An exception from the factory or from the plain constructor means no form exists, so the
    // error goes to a box on the host and the caller gets null.
    form = make ? make(host) : std::make_unique<game::TForm1>(host);
  } catch (const std::exception& e) {
    host.ShowMessageBox("Application Error", e.what(), platform::BoxIcon::Error);
    return nullptr;
  }
  // The seed is fixed before FormCreate runs, so it already holds during FormCreate.
  if (seed) form->FixSeed(*seed);
  // An error in FormCreate is handled by Guarded, so unlike a failed construction this still
  // returns the form.
  form->Guarded([&] { form->FormCreate(); });
  return form;
}

int RunWindowed(int scale) {
  // The platform's end of the run comes last, after the host is gone.
  struct Ended {
    // Declared before host and form, so its destructor runs after both are destroyed, on every
    // return path, including the early one when the host cannot be created.
    ~Ended() { platform::WindowGameEnded(); }
  } ended;
  std::unique_ptr<platform::Host> host;
  try {
    host = platform::CreateWindowHost(scale);
  } catch (const std::exception& e) {
    std::cerr << "kesto: " << e.what() << '\n';
    return 1;
  }
  host->SetStopCheck([] { return platform::QuitSignal() != 0; });
  // The mixer is attached before the form exists and detached only after the form has left its
  // block.
  mixer::WaveMixSetHost(host.get());
  int code = 1;
  if (std::unique_ptr<game::TForm1> form = CreateForm1(*host, platform::WindowSeed())) {
    RunningForm1 running(*form);
    platform::WindowGameStarted(*host, running);
    code = host->Run();
    // Only a quit signal with the main window still open replaces the host's exit code with that
    // of the quiet save; a window already closed keeps the code Run returned.
    if (platform::QuitSignal() && !host->Main().Closed()) code = SaveAfterQuitSignal(*form, std::cerr);
  }
  mixer::WaveMixSetHost(nullptr);
  return code;
}

int SaveAfterQuitSignal(game::TForm1& form, std::ostream& err) {
  try {
    form.SaveRecordQuietly();
    return 0;
  } catch (const std::exception& e) {
    err << "kesto: " << e.what() << '\n';
    return 1;
  }
}

// Always printed followed straight away by platform::QuitHelp() and a newline, so its closing
// space runs on into that text.
const char kUsage[] =
    "usage: kesto [--scale N]\n"
    "       kesto --headless [--seed N] [--script FILE] [--folder DIR] [--audio-out FILE.wav]\n"
    "                        [--device present|absent|busy]\n"
    "       kesto --help\n"
    "\n"
    "  --scale N            show the 400 x 300 picture N times as large (1 to 8); by default the\n"
    "                       largest factor whose window takes at most two thirds of the screen's height\n"
    "  --headless           run without a display, in virtual time, driven by a script\n"
    "  --seed N             (headless) fix the random numbers\n"
    "  --script FILE        (headless) read the script from FILE instead of standard input\n"
    "  --folder DIR         (headless) play from the game folder DIR (its dat/ and cg/)\n"
    "  --audio-out FILE.wav (headless) write what the sound device played as a WAVE file\n"
    "  --device STATE       (headless) the sound device at start: present, absent (none is\n"
    "                       listed) or busy (it will not open); the game then plays silently\n"
    "  --help               show this help and exit\n"
    "\n"
    "In the window: F11 or Alt+Enter toggles fullscreen; Left/Right (or A/D) answer like a\n"
    "press on that half. ";

int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args) {
    // --help anywhere wins: 'kesto --scale 99 --help' prints the help and exits 0 without the
    // scale being checked.
    if (arg == "--help") {
      out << kUsage << platform::QuitHelp() << '\n';
      return 0;
    }
  }
  // --headless counts only as the first argument; what follows it goes to the runner without it.
  if (!args.empty() && args[0] == "--headless") {
    return RunHeadless(std::vector<std::string>(args.begin() + 1, args.end()), in, out, err);
  }
  int scale = 0;
  if (args.size() == 2 && args[0] == "--scale") {
    try {
      // WholeNumber throws ScriptError, a std::invalid_argument, so 'kesto --scale abc' reports
      // "bad scale 'abc' (expected ...)" and exits 2.
      scale = int(WholeNumber(args[1], platform::kMinScale, platform::kMaxScale, "scale"));
    } catch (const std::invalid_argument& e) {
      err << "kesto: " << e.what() << '\n';
      return 2;
    }
  } else if (!args.empty()) {
    err << "kesto: unknown argument '" << args[0] << "'\n" << kUsage << platform::QuitHelp() << '\n';
    return 2;
  }
  return RunWindowed(scale);
}

}  // namespace app
