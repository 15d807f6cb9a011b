// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The entry: the game in a real window, or `--headless` driven by a script
// (`kesto --help` lists the options). The same on every platform: what
// differs lives in the backend (platform/Backend.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/Backend.h"
#include "platform/Signals.h"

int main(int argc, char** argv) {
  const std::unique_ptr<platform::ProgramScope> scope = platform::StartProgram();
  platform::CatchQuitSignals();
  return app::Main(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
