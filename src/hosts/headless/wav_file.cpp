/*
 * Writes a header with a data size of zero, adds the samples behind it and, in Finish, goes back
 * to put in the real sizes. A null file_ means the file is closed, and failed_ once set stays set.
 */
#include "hosts/headless/wav_file.h"

#include <stdexcept>

namespace hosts {
namespace {

constexpr uint32_t kHeaderBytes = 44;
// Leaves room for the header, so the size of the whole file also fits 32 bits.
constexpr uint64_t kMaxSamples = 0xFFFFFFFFull - kHeaderBytes;

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Header(uint8_t* h, uint32_t dataBytes) {
  const char* tags = "RIFF....WAVEfmt ";
  for (int i = 0; i < 16; ++i) h[i] = static_cast<uint8_t>(tags[i]);
  // For 1000 samples this is 1000 + 44 - 8 = 1036.
  PutLe(h + 4, dataBytes + kHeaderBytes - 8, 4);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);
  PutLe(h + 22, 1, 2);
  PutLe(h + 24, 44100, 4);
  PutLe(h + 28, 44100, 4);
  PutLe(h + 32, 1, 2);
  PutLe(h + 34, 8, 2);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  PutLe(h + 40, dataBytes, 4);
}

}  // namespace

WavFileWriter::WavFileWriter(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
  if (file_ == nullptr) throw std::runtime_error("cannot create the audio file " + path);
  uint8_t header[kHeaderBytes];
  Header(header, 0);
  failed_ = std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes;
}

WavFileWriter::~WavFileWriter() {
  if (file_ != nullptr) Finish();
}

void WavFileWriter::Append(const uint8_t* samples, size_t count) {
  if (file_ == nullptr || failed_) return;
  // A block that would pass the limit is refused whole, which keeps the cast in Finish exact.
  if (samples_ + count > kMaxSamples) {
    failed_ = true;
    return;
  }
  failed_ = std::fwrite(samples, 1, count, file_) != count;
  samples_ += count;
}

bool WavFileWriter::Finish() {
  if (file_ == nullptr) return !failed_;
  uint8_t header[kHeaderBytes];
  Header(header, static_cast<uint32_t>(samples_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes) failed_ = true;
  // Closing flushes buffered data, so a full disk may show only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace hosts
