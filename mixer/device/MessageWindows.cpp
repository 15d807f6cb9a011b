// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/device/MessageWindows.h"

#include <utility>

namespace platform {

void MessageWindows::SetWakeUp(WakeUp wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

bool MessageWindows::RegisterWindowClass(const std::string& className, WindowProc proc, std::uint32_t* lastError) {
  std::lock_guard lock(mutex_);
  const bool added = classes_.emplace(className, proc).second;
  if (lastError) *lastError = added ? 0 : kErrorClassAlreadyExists;
  return added;
}

WindowHandle MessageWindows::CreateHiddenWindow(const std::string& className) {
  std::lock_guard lock(mutex_);
  const auto found = classes_.find(className);
  if (found == classes_.end() || !found->second) return 0;
  // Handles start at 1 and only grow, so 0 stays free as the failure value and a destroyed
  // window's handle is never reused.
  const WindowHandle handle = ++lastWindow_;
  windows_.emplace(handle, found->second);
  return handle;
}

void MessageWindows::DestroyHiddenWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  windows_.erase(window);
}

bool MessageWindows::Post(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  {
    std::lock_guard lock(mutex_);
    if (!windows_.count(window)) return false;
    queue_.push_back({window, message, wParam, lParam});
    // The wake-up runs with the lock held, right after the push, so a refusal can pop exactly the
    // message just queued.
    if (wakeUp_ && !wakeUp_()) {
      queue_.pop_back();
      return false;
    }
  }
  // Notified after the lock is released, so the woken waiter does not block on the mutex.
  posted_.notify_one();
  return true;
}

std::size_t MessageWindows::Dispatch(std::size_t limit) {
  std::size_t taken = 0;
  while (taken < limit) {
    Posted message;
    WindowProc proc = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      message = queue_.front();
      queue_.pop_front();
      // Counted before the window lookup, so a message for a destroyed window still counts toward
      // the limit.
      ++taken;
      const auto found = windows_.find(message.window);
      if (found == windows_.end()) continue;
      proc = found->second;
    }
    // Runs unlocked because the mutex is not recursive: a procedure that posts or destroys a
    // window would otherwise deadlock.
    proc(message.window, message.message, message.wParam, message.lParam);
  }
  return taken;
}

bool MessageWindows::WaitForPosted(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate returns true at once when messages are already queued, and ignores spurious
  // wake-ups.
  return posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

}  // namespace platform
