// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// Writing PCM data as a WAVE file: a RIFF header with the 16-byte format
// chunk, then the data chunk (padded to an even length, as RIFF wants).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mixer/device/WaveOut.h"

namespace platform {

// The most data a WAVE file holds: the RIFF size, 36 + the data padded to an
// even length, is a 32-bit count.
constexpr std::uint64_t kWavMaxDataBytes = 0xFFFFFFFFu - 37;

// Throws std::length_error when `data` is longer than kWavMaxDataBytes.
std::vector<std::uint8_t> WavFileBytes(const PcmWaveFormat& format, const std::vector<std::uint8_t>& data);
// Throws std::runtime_error, with strerror's text, when the file cannot be written.
void WriteWavFile(const std::string& path, const PcmWaveFormat& format, const std::vector<std::uint8_t>& data);

// Writes a WAVE file as its data comes, holding none of it: the header goes
// first with sizes of 0 and Finish puts the sizes in, so the file must be one
// that can be written out of order (not a pipe). The bytes are those of
// WriteWavFile for the same data.
class WavFileWriter {
 public:
  // Throws std::runtime_error ("cannot write PATH: reason") when the file
  // cannot be made or written at a chosen place.
  WavFileWriter(const std::string& path, const PcmWaveFormat& format);
  // Removes the file unless it was finished.
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Both throw std::length_error beyond kWavMaxDataBytes of data in all,
  // writing nothing of it. A failed write is reported by Failed and Finish.
  void Append(const std::uint8_t* bytes, std::size_t count);
  void AppendFill(std::uint8_t value, std::uint64_t count);
  std::uint64_t DataBytes() const { return dataBytes_; }
  bool Failed() const { return error_ != 0; }

  // Pads the data, writes the sizes and closes the file; throws as the
  // constructor does.
  void Finish();

 private:
  void Fail();
  void CheckRoom(std::uint64_t count) const;

  std::string path_;
  PcmWaveFormat format_;
  std::FILE* file_ = nullptr;
  bool regular_ = false;  // a plain file, removed when not finished
  std::uint64_t dataBytes_ = 0;
  int error_ = 0;  // errno of the first failed write
};

}  // namespace platform
