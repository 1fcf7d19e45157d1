// The files the headless host writes (JOX_SCREEN, JOX_AUDIO_OUT) are
// checked before anything is written. A name may be a new file, an empty
// file, a stream (a device or a pipe), or a file that is already such an
// output, recognised by how it starts: "=== screen " for the snapshots,
// "RIFF" and "WAVE" for the audio. Anything else, the pack named on the
// command line and one file named for both outputs are refused, so that no
// file of the user's is lost.
#pragma once
#include <string>

namespace hosts {

enum class OutputKind { Snapshots, Wav };

struct OutputFile {
  const char* variable;  // e.g. "JOX_SCREEN"
  std::string path;      // empty: not written
  OutputKind kind;
};

// Throws std::invalid_argument saying which name is refused and why.
// `pack` is the pack argument as typed (empty: none).
void CheckOutputFiles(const OutputFile& screen, const OutputFile& audio, const std::string& pack);

}  // namespace hosts
