// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/ScriptLines.h"

#include <sstream>

namespace platform {

// operator>> skips any run of white space, so leading, trailing or repeated blanks and tabs never
// give an empty word; a blank line gives no words.
std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

bool ScriptLines::Next() {
  // number_ grows for every line read, skipped ones too, so Number matches the line in the file.
  for (std::string line; std::getline(in_, line);) {
    ++number_;
    words_ = SplitWords(line);
    if (!words_.empty() && words_[0][0] != '#') return true;
  }
  words_.clear();
  return false;
}

}  // namespace platform
