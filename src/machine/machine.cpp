#include "machine/machine.h"

#include <algorithm>
#include <thread>

#include "host_files/posix_file_system.h"
#include "machine/dos_file_system.h"
#include "machine/program_end.h"

namespace machine {
namespace {
constexpr uint64_t kPublishEveryNs = 15 * kNsPerMs;
// In real time an idle wait sleeps at least this long while ticks come
// faster (a sound's timer ticks thousands of times a second); the ticks due
// meanwhile run together at the wake, each with its own time.
constexpr uint64_t kShortestSleepNs = kNsPerMs;
}  // namespace

Machine::Machine(MachineConfig config)
    : config_(std::move(config)),
      clock_(config_.time),
      speaker_(pit_, audio_),
      heap_(config_.conventionalMemory),
      dos_(std::make_unique<DosFileSystem>(config_.hostFiles ? config_.hostFiles : host_files::MakePosixFileSystem(),
                                           config_.startDirectory)),
      windows_(&dos_->Windows()) {
  clock_.StopOnAdvance(windows_);
  pic_.Attach(bus_);
  pit_.Attach(bus_);
  speaker_.Attach(bus_);
  vga_.Attach(bus_);
  bus_.Attach(kInputStatusPort, kInputStatusPort, {[this](uint16_t, uint64_t) { return ReadInputStatus(); }, {}});
  if (config_.soundBlasterBase) {
    dsp_ = std::make_unique<SoundBlasterDsp>(*config_.soundBlasterBase, audio_);
    dsp_->Attach(bus_);
  }
  // The program may open whatever file the user named, spelt in CP437 or not.
  for (const std::string& argument : config_.arguments) dos_->KnowHostPath(argument);
}

Machine::~Machine() = default;

void Machine::UseWindows(ByteWindows* windows) {
  dos_->UseWindows(windows);
  windows_ = &dos_->Windows();
  clock_.StopOnAdvance(windows_);
}

void Machine::BoundWindows() {
  if (inInterrupt_ || (clock_.IsVirtual() && TickDue())) return;
  windows_->Serve(clock_.IsVirtual() ? ByteWindows::kUnbounded : kQuickCallsPerClockRead - 1);
}

uint64_t Machine::ServeSafePoint() {
  uint64_t now = clock_.Now();
  if (now >= pit_.NextTick() || pic_.Pending()) {
    DeliverDueTicks();
    now = clock_.Now();
  }
  if (!clock_.IsVirtual() && now - lastPublish_ >= kPublishEveryNs) {
    Publish();
    now = clock_.Now();
  }
  return now;
}

void Machine::DeliverDueTicks() {
  if (inInterrupt_) return;
  const uint64_t now = clock_.Now();
  for (;;) {
    if (pic_.Acknowledge()) {
      RunTimerInterrupt();
      continue;
    }
    if (pit_.NextTick() > now) return;
    // A request still waiting keeps the time of its own tick.
    if (!pic_.Pending()) tickTime_ = pit_.NextTick();
    pit_.AdvanceTick();
    pic_.Request();
  }
}

void Machine::RunTimerInterrupt() {
  inInterrupt_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inInterrupt_};
  if (InterruptHandler handler = vectors_[0x08])
    handler();
  else
    BiosTimerTick();
}

void Machine::BiosTimerTick() {
  ++biosTicks_;
  pic_.WritePort(0x20, 0x20);
}

// Bit 3: vertical retrace. A program polls this port in a loop; when a read
// follows another read with nothing between and would give the same value,
// the machine idles to the next edge instead of letting the loop spin.
uint8_t Machine::ReadInputStatus() {
  const bool consecutive = lastCall_ == Call::StatusRead;
  windows_->Stop();
  DeliverDueTicks();
  lastCall_ = Call::StatusRead;
  uint64_t now = clock_.Now();
  uint8_t status = Vga::RetraceAt(now) ? 0x09 : 0x00;
  if (consecutive && status == lastStatus_) {
    IdleUntil(Vga::NextRetraceEdge(now), false);
    lastCall_ = Call::StatusRead;
    status = lastStatus_ ^ 0x09;
  }
  if ((status & 0x08) && !(lastStatus_ & 0x08)) Publish();
  lastStatus_ = status;
  return status;
}

void Machine::IdleUntil(uint64_t deadline, bool untilKey) {
  for (;;) {
    DeliverDueTicks();
    if (untilKey && keyboard_.HasKey()) return;
    const uint64_t now = clock_.Now();
    if (now >= deadline) return;
    // Inside a handler no tick can be delivered, so only the deadline wakes.
    uint64_t tick = pit_.NextTick();
    if (!clock_.IsVirtual()) tick = std::max(tick, now + kShortestSleepNs);
    const uint64_t wake = inInterrupt_ ? deadline : std::min(deadline, tick);
    if (clock_.IsVirtual()) {
      clock_.AdvanceTo(wake);
    } else if (untilKey) {
      if (keyboard_.WaitUntil(clock_.HostTime(wake))) return;
    } else {
      std::this_thread::sleep_until(clock_.HostTime(wake));
    }
  }
}

void Machine::Delay(uint64_t ns) {
  SafePoint();
  IdleUntil(clock_.Now() + ns, false);
}

void Machine::WaitForKey(bool blocking) {
  // A single key test between frames publishes nothing; a real wait shows
  // the screen as it stands.
  if (blocking) Publish();
  for (;;) {
    uint64_t until = frontend_ ? frontend_->KeyWanted(*this, blocking) : kForever;
    if (keyboard_.HasKey() || !blocking) return;
    if (until == kForever && clock_.IsVirtual()) EndByBreak();  // no key can ever come
    IdleUntil(until, true);
    if (keyboard_.HasKey()) return;
  }
}

bool Machine::TestKey(uint16_t& keystroke) {
  const bool consecutive = lastCall_ == Call::KeyTest;
  windows_->Stop();
  DeliverDueTicks();
  lastCall_ = Call::KeyTest;
  if (keyboard_.Peek(keystroke)) return true;
  WaitForKey(consecutive);
  lastCall_ = Call::KeyTest;
  return keyboard_.Peek(keystroke);
}

uint16_t Machine::ReadKey() {
  SafePoint();
  uint16_t keystroke = 0;
  while (!keyboard_.Pop(keystroke)) WaitForKey(true);
  return keystroke;
}

void Machine::EndByBreak() {
  keyboard_.PressCtrlBreak();
  if (breakAction_) breakAction_();
  throw ProgramEnd{255, kBreakReport};
}

void Machine::Echo(std::string_view bytes) {
  if (!vga_.ScreenTaken() && frontend_ != nullptr) frontend_->Echo(bytes);
}

void Machine::CopyFrame(Frame& frame) const {
  vga_.CopyTo(frame);
  frame.serial = frameSerial_;
  frame.time = Now();
}

Frame Machine::Snapshot() const {
  Frame frame;
  CopyFrame(frame);
  return frame;
}

void Machine::Publish() {
  lastPublish_ = clock_.Now();
  if (frontend_ == nullptr) return;
  ++frameSerial_;
  if (!frontend_->ShowsFrames()) return;
  // Into a frame kept for it: a fade publishes one per step.
  CopyFrame(published_);
  frontend_->Present(published_);
}

}  // namespace machine
