// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/device/Profile.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "mixer/device/PlainFile.h"

namespace platform {
namespace {

// The six blanks of the C locale, compared directly so that no locale or the sign of a char
// changes the result.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Folds ASCII letters only; any other byte, such as part of a UTF-8 name, compares as it stands.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Scans the text line by line: a trailing '\r' goes with Trim, and lines starting with ';' after
// trimming are skipped. For example, "[Mixer]\n Rate = '22050' \n" with section "mixer" and key
// "RATE" gives "22050".
std::optional<std::string> FindValue(const std::string& section, const std::string& key, std::string_view file) {
  const std::string wantedSection = Trim(section), wantedKey = Trim(key);
  bool seenSection = false, inSection = false;
  while (!file.empty()) {
    const std::size_t newline = file.find('\n');
    const std::string text = Trim(std::string(file.substr(0, newline)));
    // With no newline left, the whole rest is consumed, so the loop ends after the last line.
    file.remove_prefix(newline == std::string_view::npos ? file.size() : newline + 1);
    if (text.empty() || text[0] == ';') continue;
    if (text[0] == '[') {
      // Only the first section of that name is looked at.
      if (inSection) return std::nullopt;
      const std::size_t close = text.find(']');
      // A header with no ']' takes the rest of the line as its name, so "[Mixer" names Mixer.
      const std::string name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      inSection = !seenSection && SameName(name, wantedSection);
      seenSection = seenSection || inSection;
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = text.find('=');
    // A line without '=' inside the section is passed over rather than ending the search.
    if (equals == std::string::npos) continue;
    if (SameName(Trim(text.substr(0, equals)), wantedKey)) {
      std::string value = Trim(text.substr(equals + 1));
      // Quotes go only as a matching pair: '5' gives 5, while "5' stays as written.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  return std::nullopt;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 is above every base used, so any other character ends the digits.
  return 99;
}

// Wraps modulo 2^32. "0x1F" gives 31, "012" gives 12 in decimal, and "0x" alone takes the base,
// then finds no digits and gives 0. "-1" gives 0u - 1, which is 4294967295.
std::uint32_t ParseInteger(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    const char prefix = Lower(text[i + 1]);
    if (prefix == 'x') base = 16;
    if (prefix == 'o') base = 8;
    if (prefix == 'b') base = 2;
    if (base != 10) i += 2;
  }
  std::uint32_t value = 0;
  // Digits too large for the base end the value, so "12ab" in decimal gives 12.
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) value = value * std::uint32_t(base) + std::uint32_t(DigitValue(text[i]));
  return negative ? 0u - value : value;
}

}  // namespace

Profile Profile::Read(const std::string& path) {
  std::string reason;
  std::optional<std::string> text = ReadPlainFile(path, kPlainFileLimit, reason);
  // The failure reason is dropped: an unreadable file becomes empty text, and every lookup then
  // returns its default.
  return Profile(text ? std::move(*text) : std::string());
}

int Profile::ReadInt(const std::string& section, const std::string& key, int defaultValue) const {
  const std::optional<std::string> value = FindValue(section, key, text_);
  // "Key=" yields the default, but "Key=abc" has a value and parses to 0.
  if (!value || value->empty()) return defaultValue;
  // Values above INT_MAX come out negative in two's complement, so 4294967295 gives -1.
  return static_cast<int>(ParseInteger(*value));
}

int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& path) {
  // The file is opened and read again on every call.
  return Profile::Read(path).ReadInt(section, key, defaultValue);
}

}  // namespace platform
