// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The Host contract (tests/platform/HostContract.h) on the headless host:
// virtual time, moved a millisecond at a time as the headless runner moves
// it, and input handed straight to the window.
#include <memory>
#include <string>
#include <utility>

#include "platform/headless/HeadlessHost.h"
#include "tests/platform/HostContract.h"

namespace host_contract {
namespace {

using platform::headless::HeadlessHost;

struct HeadlessMaker {
  static constexpr bool kVirtualTime = true;
  static std::string Folder() { return "/game"; }
  static constexpr char kSeparator = '/';

  static HeadlessHost& Headless(Host& host) { return static_cast<HeadlessHost&>(host); }

  std::unique_ptr<Host> Make(const std::string& programFolder) { return std::make_unique<HeadlessHost>(programFolder); }
  int Loop(Host& host) {
    const int code = host.Run();
    while (!host.Main().Closed() && !host.StopRequested()) Headless(host).AdvanceMs(1);
    return code;
  }
  void Press(Host& host, int x, int y, MouseButton button) { Headless(host).Press(x, y, button); }
  void KeyPress(Host& host, Key key) { Headless(host).KeyPress(key); }
  // The runner's close command.
  void CloseBox(Host& host) { host.Main().Close(); }
  std::string Caption(Host& host) { return Headless(host).Caption(); }
  std::pair<int, int> ClientSize(Host& host) { return {Headless(host).ClientWidth(), Headless(host).ClientHeight()}; }
  // A headless box is answered with its default as it opens.
  int OpenBoxes(Host&) { return 0; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, HostContract, HeadlessMaker);

}  // namespace

// No window is painted and no box waits here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowedHostContract);

}  // namespace host_contract
