// A WAV file being written: 8-bit unsigned mono PCM at 44100 Hz.
//
// Layout (little-endian):  0 "RIFF"  4 file size - 8  8 "WAVE"
//   12 "fmt " 16 size 16  20 format 1 (PCM)  22 channels 1  24 rate 44100
//   28 bytes per second 44100  32 block align 1  34 bits per sample 8
//   36 "data" 40 data size  44 samples
// The two sizes are written when the file is finished.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace hosts {

class WavFileWriter {
 public:
  // Creates the file. Throws std::runtime_error when it cannot.
  explicit WavFileWriter(const std::string& path);
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  void Append(const uint8_t* samples, size_t count);
  // Writes the sizes and closes the file. Returns false when any write
  // failed or the samples did not fit a WAV file's 32-bit sizes.
  bool Finish();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace hosts
