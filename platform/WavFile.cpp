// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace platform {
namespace {

// Writes the low `width` bytes of value, least significant first: 16 at width 4 gives 10 00 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Copies the text without its terminating NUL, so "RIFF" adds four bytes.
void PutText(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// 12 bytes of RIFF id, size and "WAVE", 24 of format chunk, 8 of data chunk id and size.
constexpr std::size_t kHeaderBytes = 44;

// The header, up to and with the data chunk's size.
std::vector<std::uint8_t> Header(const PcmWaveFormat& format, std::uint64_t dataBytes) {
  if (dataBytes > kWavMaxDataBytes) throw std::length_error("more data than a WAVE file holds");
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes);
  PutText(out, "RIFF");
  // The RIFF size counts what follows this field: "WAVE" (4), the format chunk (24) and the data
  // header (8) make 36, plus the data padded to even; 5 data bytes give 36 + 5 + 1 = 42.
  PutLe(out, std::uint32_t(36 + dataBytes + (dataBytes & 1)), 4);
  PutText(out, "WAVEfmt ");
  PutLe(out, 16, 4);
  PutLe(out, format.formatTag, 2);
  PutLe(out, format.channels, 2);
  PutLe(out, format.samplesPerSec, 4);
  PutLe(out, format.avgBytesPerSec, 4);
  PutLe(out, format.blockAlign, 2);
  PutLe(out, format.bitsPerSample, 2);
  PutText(out, "data");
  // The chunk size is the unpadded count; the pad byte lies outside it.
  PutLe(out, std::uint32_t(dataBytes), 4);
  return out;
}

std::runtime_error WriteError(const std::string& path, int error) {
  return std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

std::vector<std::uint8_t> WavFileBytes(const PcmWaveFormat& format, const std::vector<std::uint8_t>& data) {
  // Header throws on oversized data before any of it is copied.
  std::vector<std::uint8_t> out = Header(format, data.size());
  // The extra byte leaves room for the pad without a second allocation.
  out.reserve(kHeaderBytes + data.size() + 1);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

void WriteWavFile(const std::string& path, const PcmWaveFormat& format, const std::vector<std::uint8_t>& data) {
  const std::vector<std::uint8_t> bytes = WavFileBytes(format, data);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  // A failed open leaves the stream failed, so the write is skipped and this one check covers
  // open, write and close.
  if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

WavFileWriter::WavFileWriter(const std::string& path, const PcmWaveFormat& format) : path_(path), format_(format) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw WriteError(path, errno);
  std::error_code ignored;
  // Only a regular file is ever removed on failure; the error_code form keeps a failed query from
  // throwing.
  regular_ = std::filesystem::is_regular_file(path, ignored);
  const std::vector<std::uint8_t> header = Header(format, 0);
  // The sizes are written last, over the header: refuse at once a file
  // that cannot be written out of order.
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    // errno is taken before fclose and remove can change it.
    const int error = errno;
    std::fclose(file_);
    file_ = nullptr;
    if (regular_) std::filesystem::remove(path, ignored);
    throw WriteError(path, error);
  }
}

WavFileWriter::~WavFileWriter() {
  if (!file_) return;
  std::fclose(file_);
  std::error_code ignored;
  if (regular_) std::filesystem::remove(path_, ignored);
}

// Written as a subtraction so that the sum cannot wrap; dataBytes_ never passes kWavMaxDataBytes,
// so this cannot wrap either.
void WavFileWriter::CheckRoom(std::uint64_t count) const {
  if (count > kWavMaxDataBytes - dataBytes_) throw std::length_error("more data than a WAVE file holds");
}

void WavFileWriter::Fail() {
  // Only the first error is kept; a zero errno becomes EIO so that Failed still turns true.
  if (!error_) error_ = errno ? errno : EIO;
}

void WavFileWriter::Append(const std::uint8_t* bytes, std::size_t count) {
  CheckRoom(count);
  // Counted even when an earlier failure skips the write.
  dataBytes_ += count;
  if (!error_ && std::fwrite(bytes, 1, count, file_) != count) Fail();
}

void WavFileWriter::AppendFill(std::uint8_t value, std::uint64_t count) {
  CheckRoom(count);
  dataBytes_ += count;
  std::uint8_t run[1 << 14];
  std::memset(run, value, sizeof run);
  while (count > 0 && !error_) {
    // A count of 40000 goes out as 16384, 16384 and 7232.
    const std::size_t n = std::size_t(std::min<std::uint64_t>(count, sizeof run));
    if (std::fwrite(run, 1, n, file_) != n) Fail();
    count -= n;
  }
}

void WavFileWriter::Finish() {
  if (!file_) throw std::logic_error("WavFileWriter::Finish called twice");
  // CheckRoom kept dataBytes_ within bounds, so Header does not throw here.
  const std::vector<std::uint8_t> header = Header(format_, dataBytes_);
  if (!error_ && (dataBytes_ & 1) && std::fputc(0, file_) == EOF) Fail();
  if (!error_ && (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size()))
    Fail();
  // fclose flushes buffered data, so a write failure may first show here.
  if (std::fclose(file_) != 0) Fail();
  // With file_ null the destructor neither closes nor removes, and a second Finish throws.
  file_ = nullptr;
  if (error_) {
    std::error_code ignored;
    if (regular_) std::filesystem::remove(path_, ignored);
    throw WriteError(path_, error_);
  }
}

}  // namespace platform
