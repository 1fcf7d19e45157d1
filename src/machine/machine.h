// The virtual PC: one object owns every device, so a test can build a fresh
// machine, drive a port and read a register. Devices meet only through the
// port bus and the interrupt controller, in machine time.
//
// Port map:  20h-21h PIC   40h-43h PIT   61h speaker gate   3C7h-3C9h DAC
//            3DAh VGA input status   base+6/Ah/Ch/Eh Sound Blaster DSP, if any
//            any other port reads FFh (nothing answers it on the bus)
//
// Everything but the keyboard's host side runs on the CPU thread. Each
// platform call enters through SafePoint(), where due timer interrupts are
// delivered and frames published.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/audio_stream.h"
#include "machine/byte_windows.h"
#include "machine/clock.h"
#include "machine/frame.h"
#include "machine/frontend.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/pic.h"
#include "machine/pit.h"
#include "machine/port_bus.h"
#include "machine/sound_blaster_dsp.h"
#include "machine/speaker.h"
#include "machine/vga.h"

namespace host_files {
class FileSystem;
}

namespace machine {

class DosFileSystem;

using InterruptHandler = void (*)();

struct MachineConfig {
  TimeMode time = TimeMode::Virtual;
  uint32_t conventionalMemory = 563'200;
  // Host path of the running program's executable (DOS reports it as C:\...).
  std::string programPath;
  // Host directory the DOS current directory starts in (empty: the host's).
  std::string startDirectory;
  // Command-line arguments after the program name, as typed.
  std::vector<std::string> arguments;
  // The host file system under the DOS layer (null: the real one).
  std::shared_ptr<host_files::FileSystem> hostFiles;
  // Port base of the Sound Blaster's DSP (none: no card).
  std::optional<uint16_t> soundBlasterBase;
};

class Machine {
 public:
  explicit Machine(MachineConfig config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& Config() const { return config_; }
  Clock& Time() { return clock_; }
  Vga& Video() { return vga_; }
  Keyboard& Keys() { return keyboard_; }
  Pit& Timer() { return pit_; }
  Pic& Interrupts() { return pic_; }
  Speaker& Beeper() { return speaker_; }
  // The card, or null when the machine has none.
  SoundBlasterDsp* SoundBlaster() { return dsp_.get(); }
  PortBus& Bus() { return bus_; }
  AudioStream& Audio() { return audio_; }
  Heap& Memory() { return heap_; }
  DosFileSystem& Dos() { return *dos_; }

  void SetFrontend(Frontend* frontend) { frontend_ = frontend; }
  Frontend* GetFrontend() const { return frontend_; }

  // Entry of every platform call: delivers the timer interrupts due by now
  // (not inside a handler) and publishes a frame after ~15 ms of work.
  // In(), TestKey() and ReadKey() are safe points of their own. Inline: in
  // virtual time the usual call, no tick due, costs a compare. Every entry
  // stops the DOS windows (see BoundWindows).
  void SafePoint() {
    if (!QuietEntry()) ServeSafePoint();
  }
  // After a DOS read or write, which opened its handle's window: the
  // windows serve the requests that follow from memory, with no call and so
  // no safe point, until the next entry stops them. In real time they serve
  // kQuickCallsPerClockRead - 1 at most together, so at least every
  // kQuickCallsPerClockRead-th request reads the host clock and a due tick
  // waits microseconds; in virtual time as many as come before time moves.
  // None while a tick is due, nor inside a timer interrupt handler.
  void BoundWindows();
  static constexpr uint32_t kQuickCallsPerClockRead = 64;
  ByteWindows& Windows() { return *windows_; }
  // See DosFileSystem::UseWindows.
  void UseWindows(ByteWindows* windows);

  // Port access through the bus.
  // Inline, the usual case (virtual time, no tick due) with no call but the
  // device's: a fade makes some hundred thousand accesses.
  uint8_t In(uint16_t port) {
    // The input status port is a safe point of its own (its polling rule).
    if (port == kInputStatusPort) return bus_.In(port, Now());
    if (!QuietEntry()) [[unlikely]]
      return InAfterSafePoint(port);
    return bus_.In(port, Now());
  }
  void Out(uint16_t port, uint8_t value) {
    if (!QuietEntry()) [[unlikely]]
      return OutAfterSafePoint(port, value);
    bus_.Out(port, value, Now());
  }

  // Interrupt vectors. Vector 08h starts as the BIOS timer handler.
  InterruptHandler GetVector(uint8_t number) const { return vectors_[number]; }
  void SetVector(uint8_t number, InterruptHandler handler) { vectors_[number] = handler; }
  // The BIOS timer handler's work: counts the tick, acknowledges the PIC.
  void BiosTimerTick();
  uint32_t BiosTicks() const { return biosTicks_; }
  // Whether a timer interrupt handler is running now.
  bool InInterrupt() const { return inInterrupt_; }

  // Waits ns of machine time, delivering due ticks meanwhile.
  void Delay(uint64_t ns);

  // BIOS INT 16h 10h: waits for and removes a keystroke.
  uint16_t ReadKey();
  // BIOS INT 16h 11h: the waiting keystroke, if any, left in place. A second
  // empty test in a row with no other platform call between counts as a
  // polling loop: the machine then waits for a key.
  bool TestKey(uint16_t& keystroke);
  // Current machine time; inside a timer interrupt, the time of its tick.
  uint64_t Now() const { return inInterrupt_ ? tickTime_ : clock_.Now(); }

  // Ctrl-Break: called by the frontend when no key will ever come. Runs the
  // break action set by the platform (which ends the program).
  void EndByBreak();
  void SetBreakAction(std::function<void()> action) { breakAction_ = std::move(action); }

  // Console output goes to the frontend's Echo until the program takes the
  // screen (its first mode set or DAC write).
  void Echo(std::string_view bytes);

  // Copies the video state into a frame and hands it to the frontend.
  void Publish();
  Frame Snapshot() const;

 private:
  static constexpr uint16_t kInputStatusPort = 0x3DA;

  // Virtual time: a tick is due or a request waits for delivery.
  bool TickDue() const { return clock_.Now() >= pit_.NextTick() || pic_.Pending(); }
  // The work of a safe point; returns the clock's time after it.
  uint64_t ServeSafePoint();
  // The entry of a call in virtual time with no tick due, which has nothing
  // more to do; false: the caller goes through EnterAt.
  bool QuietEntry() {
    lastCall_ = Call::Other;
    windows_->Stop();
    return clock_.IsVirtual() && !TickDue();
  }
  [[gnu::noinline]] uint8_t InAfterSafePoint(uint16_t port) { return bus_.In(port, EnterAt()); }
  [[gnu::noinline]] void OutAfterSafePoint(uint16_t port, uint8_t value) { bus_.Out(port, value, EnterAt()); }
  // SafePoint(), then the machine time (Now()) without a second clock read.
  uint64_t EnterAt() {
    lastCall_ = Call::Other;
    windows_->Stop();
    if (clock_.IsVirtual()) {
      if (TickDue()) ServeSafePoint();
      return Now();
    }
    const uint64_t now = ServeSafePoint();
    return inInterrupt_ ? tickTime_ : now;
  }
  void CopyFrame(Frame& frame) const;
  void DeliverDueTicks();
  void RunTimerInterrupt();
  void IdleUntil(uint64_t deadline, bool untilKey);
  void WaitForKey(bool blocking);
  uint8_t ReadInputStatus();

  MachineConfig config_;
  Clock clock_;
  PortBus bus_;
  AudioStream audio_;
  Vga vga_;
  Keyboard keyboard_;
  Pit pit_;
  Pic pic_;
  Speaker speaker_;
  std::unique_ptr<SoundBlasterDsp> dsp_;
  Heap heap_;
  std::unique_ptr<DosFileSystem> dos_;
  // dos_'s windows, which the safe points stop.
  ByteWindows* windows_;
  Frontend* frontend_ = nullptr;
  std::array<InterruptHandler, 256> vectors_{};
  std::function<void()> breakAction_;
  uint32_t biosTicks_ = 0;
  bool inInterrupt_ = false;
  enum class Call { Other, KeyTest, StatusRead };
  Call lastCall_ = Call::Other;
  uint64_t tickTime_ = 0;
  uint8_t lastStatus_ = 0;
  uint64_t lastPublish_ = 0;
  uint64_t frameSerial_ = 0;
  Frame published_;
};

}  // namespace machine
