/*
 * Checks the thread that runs the program beside the host's own thread. The program hands over
 * frames and text through Present and Echo, and the host takes them with Collect. The tests call
 * Join before they read what the program's lambda wrote, because that lambda fills their local
 * variables by reference. Failures and keys cross between the two threads through the same object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "hosts/cpu_thread.h"
#include "machine/machine.h"

namespace {

sigset_t NoSignals() {
  sigset_t set;
  sigemptyset(&set);
  return set;
}

machine::Frame FrameNumber(uint64_t serial) {
  machine::Frame f;
  f.serial = serial;
  return f;
}

TEST(CpuThread, HandsOverTheNewestFrameTheEchoAndTheEnd) {
  std::atomic<int> wakes{0};
  hosts::CpuThread cpu([&] { ++wakes; });
  const std::function<void()> program = [&] {
    cpu.Echo("line\r\n");
    cpu.Present(FrameNumber(1));
    cpu.Present(FrameNumber(2));
    cpu.Echo("\xFE done\x07");
  };
  cpu.Start(program, NoSignals());
  cpu.Join();
  EXPECT_EQ(wakes, 5);  // four hand-overs and the end
  // Frame 2 has replaced frame 1, which was not collected in time, while the two pieces of text
  // are joined. On the way carriage returns and the bell are dropped and code FE becomes a square.
  hosts::Handover h = cpu.Collect();
  ASSERT_TRUE(h.frame.has_value());
  EXPECT_EQ(h.frame->serial, 2u);
  EXPECT_EQ(h.echo, "line\n\u25A0 done");
  EXPECT_TRUE(h.programEnded);
  // Collecting empties the frame and the text, but the end of the program stays reported.
  h = cpu.Collect();
  EXPECT_FALSE(h.frame.has_value());
  EXPECT_TRUE(h.echo.empty());
  EXPECT_TRUE(h.programEnded);
}

TEST(CpuThread, RunsTheProgramOnAThreadOfItsOwnWithTheSignalsBlocked) {
  hosts::CpuThread cpu([] {});
  std::thread::id ranOn;
  bool intBlocked = false;
  const std::function<void()> program = [&] {
    ranOn = std::this_thread::get_id();
    sigset_t mask;
    // With a null new set this call changes nothing and just reads the thread's mask.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    intBlocked = sigismember(&mask, SIGINT) == 1;
  };
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  cpu.Start(program, blocked);
  cpu.Join();
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(intBlocked);
  sigset_t mine;
  pthread_sigmask(SIG_SETMASK, nullptr, &mine);
  EXPECT_EQ(sigismember(&mine, SIGINT), 0);  // the caller's mask is as it was
}

TEST(CpuThread, KeepsWhatTheProgramThrewForTheHostThread) {
  hosts::CpuThread cpu([] {});
  const std::function<void()> program = [] { throw std::runtime_error("program failed"); };
  cpu.Start(program, NoSignals());
  cpu.Join();
  EXPECT_THROW(cpu.RethrowFailure(), std::runtime_error);
  // The first call gave the exception away, so a second one has nothing left to throw.
  EXPECT_NO_THROW(cpu.RethrowFailure());
  EXPECT_TRUE(cpu.Collect().programEnded);
}

TEST(CpuThread, KeysWaitForRoomAndGoInWhenTheMachineWantsOne) {
  machine::Machine m({});
  hosts::CpuThread cpu([] {});
  for (uint16_t k = 1; k <= 18; ++k) cpu.Keys().Press(m.Keys(), k);
  // The machine takes 16 of the 18 keys and the other two wait outside. Popping one makes room,
  // which KeyWanted fills from those waiting.
  EXPECT_EQ(cpu.Keys().Waiting(), 2u);
  uint16_t key = 0;
  ASSERT_TRUE(m.Keys().Pop(key));
  EXPECT_EQ(cpu.KeyWanted(m, true), machine::kForever);
  EXPECT_EQ(cpu.Keys().Waiting(), 1u);
}

TEST(CpuThread, EndAfterFailureBreaksTheProgramAndPrintsItsLastText) {
  machine::Machine m({});
  hosts::CpuThread cpu([] {});
  const std::function<void()> program = [&] {
    cpu.Echo("waiting\r\n");
    while (!m.Keys().BreakLatched()) m.Keys().WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    cpu.Echo("^C\r\n");
  };
  cpu.Start(program, NoSignals());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The program loops until a break is latched, so this call must latch one and still print the
  // text echoed after it. Both streams are captured beforehand because it writes the program's
  // text to one and the error to the other.
  cpu.EndAfterFailure(m, std::runtime_error("the screen went away"));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  cpu.Join();
  EXPECT_EQ(out, "waiting\n^C\n");
  EXPECT_EQ(err, "jox: the screen went away\n");
  EXPECT_TRUE(m.Keys().BreakLatched());
}

}  // namespace
