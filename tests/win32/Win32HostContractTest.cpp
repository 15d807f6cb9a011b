// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The Host contract (tests/platform/HostContract.h) on the Windows host,
// under wine: the system's own windows, timers and boxes. Input is posted
// to the main window as the system posts it, and, as the system does,
// none reaches a disabled window (an open box disables its owner).
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/win32/Text.h"
#include "platform/win32/Win32Host.h"
#include "tests/platform/HostContract.h"

namespace host_contract {
namespace {

struct Win32Maker {
  static constexpr bool kVirtualTime = false;
  static std::string Folder() { return "C:\\game"; }
  static constexpr char kSeparator = '\\';

  static HWND MainWindow() { return FindWindowW(L"KestoMainWindow", nullptr); }
  static void Input(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = MainWindow();
    if (IsWindowEnabled(window)) PostMessageW(window, message, wParam, lParam);
  }
  // The boxes of this thread on screen, the innermost first.
  static std::vector<HWND> Boxes() {
    std::vector<HWND> boxes;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
          wchar_t className[16] = L"";
          GetClassNameW(window, className, 16);
          if (IsWindowVisible(window) && std::wstring_view(className) == L"#32770")
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
  }

  std::unique_ptr<Host> Make(const std::string& programFolder) {
    return platform::win32::CreateWin32Host(programFolder, 1);
  }
  int Loop(Host& host) { return host.Run(); }
  void Press(Host&, int x, int y, MouseButton button) {
    const UINT message = button == MouseButton::Left    ? WM_LBUTTONDOWN
                         : button == MouseButton::Right ? WM_RBUTTONDOWN
                                                        : WM_MBUTTONDOWN;
    Input(message, 0, MAKELPARAM(x, y));
  }
  void KeyPress(Host&, Key key) {
    WPARAM code = 0;
    switch (key) {
      case Key::Space: code = VK_SPACE; break;
      case Key::Enter: code = VK_RETURN; break;
      case Key::Left: code = VK_LEFT; break;
      case Key::Right: code = VK_RIGHT; break;
      case Key::A: code = 'A'; break;
      case Key::D: code = 'D'; break;
      case Key::M: code = 'M'; break;
      case Key::PadSouth: return;  // a pad's, polled by the host itself
    }
    Input(WM_KEYDOWN, code, 1);
  }
  // The close box: the system sends WM_CLOSE whatever the host is doing.
  void CloseBox(Host&) { PostMessageW(MainWindow(), WM_CLOSE, 0, 0); }
  std::string Caption(Host&) {
    wchar_t text[256] = L"";
    GetWindowTextW(MainWindow(), text, 256);
    return platform::win32::Narrow(text);
  }
  std::pair<int, int> ClientSize(Host&) {
    RECT area{};
    GetClientRect(MainWindow(), &area);
    return {area.right, area.bottom};
  }

  bool Shown(Host&) { return IsWindowVisible(MainWindow()); }
  Color Pixel(Host&, int x, int y) {
    const HWND window = MainWindow();
    UpdateWindow(window);  // paints what the host has invalidated, nothing else
    const HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return Color{GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
  }
  Color FormColour() {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return Color{GetRValue(face), GetGValue(face), GetBValue(face)};
  }
  int OpenBoxes(Host&) { return int(Boxes().size()); }
  void ConfirmBox(Host&) {
    const std::vector<HWND> boxes = Boxes();
    if (!boxes.empty()) PostMessageW(boxes.front(), WM_KEYDOWN, VK_RETURN, 1);
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, HostContract, Win32Maker);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, WindowedHostContract, Win32Maker);

}  // namespace
}  // namespace host_contract
