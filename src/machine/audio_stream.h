// What the machine plays: one stream of events in timer input clocks
// (1193181 Hz since power-on) that the PC speaker and the Sound Blaster's
// DSP write on the CPU thread and a host's audio output takes, on whatever
// thread it likes. Between events the output holds: a speaker keeps its
// square wave, the DAC keeps its level (sample and hold).
//
// Events are kept only while a host listens, and they stay until it takes
// them: nothing is ever dropped for being too many.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace machine {

enum class AudioSignal : uint8_t {
  SpeakerCount,  // value: channel 2's count while the speaker sounds, 0 silent
  DspSpeaker,    // value: 1 the DSP's speaker is on, 0 off
  DspLevel,      // value: the direct DAC's 8-bit unsigned level
};

struct AudioEvent {
  uint64_t clock;
  AudioSignal signal;
  uint32_t value;
};

class AudioStream {
 public:
  // Host side: from now on events are kept. `backlog`, when set, is called
  // on the CPU thread each time kBacklog more events wait untaken (a host
  // that takes events on the CPU thread drains them there).
  static constexpr size_t kBacklog = 8192;
  void Listen(std::function<void()> backlog = {});
  bool Listening() const;

  // CPU side.
  void Write(uint64_t clock, AudioSignal signal, uint32_t value);

  // Host side: appends every waiting event to `out`, oldest first.
  void Take(std::vector<AudioEvent>& out);

 private:
  mutable std::mutex mutex_;
  bool listening_ = false;
  std::vector<AudioEvent> events_;
  std::function<void()> backlog_;
};

}  // namespace machine
