/*
 * Checks how the port bus routes reads and writes to the devices attached to port ranges. A range
 * includes both its ends, and a port belongs to one device at most. Reads without a device give
 * FF. A tracer, once set, sees accesses with their values, including those that no device answers.
 * The last test checks which ports a whole machine answers.
 */
#include "machine/port_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "machine/machine.h"

namespace {

TEST(PortBus, PortsNobodyAnswersReadFFAndIgnoreWrites) {
  machine::PortBus bus;
  uint8_t stored = 0;
  bus.Attach(0x300, 0x301, {[&](uint16_t port, uint64_t) { return static_cast<uint8_t>(port == 0x300 ? stored : 0x11); },
                            [&](uint16_t, uint8_t value, uint64_t) { stored = value; }});
  bus.Out(0x302, 0x42, 0);
  bus.Out(0x300, 0x42, 0);
  EXPECT_EQ(bus.In(0x300, 0), 0x42);
  EXPECT_EQ(bus.In(0x301, 0), 0x11);
  EXPECT_EQ(bus.In(0x2FF, 0), 0xFF);
  EXPECT_EQ(bus.In(0x302, 0), 0xFF);
  EXPECT_TRUE(bus.Answers(0x301));
  EXPECT_FALSE(bus.Answers(0x302));
}

// Ports past the ISA range's 3FFh are answered as well, and the ranges on
// either side of that edge keep to their own ports.
TEST(PortBus, AnswersPortsOnBothSidesOfTheIsaRange) {
  machine::PortBus bus;
  // An empty write handler is accepted for a device that is just read.
  bus.Attach(0x3FE, 0x401, {[](uint16_t port, uint64_t) { return static_cast<uint8_t>(port & 0xFF); }, {}});
  // This is the highest 16-bit port number, so a 16-bit counter stepping past the range's end
  // would wrap to 0.
  bus.Attach(0xFFFF, 0xFFFF, {[](uint16_t, uint64_t) { return uint8_t{0x5A}; }, {}});
  EXPECT_EQ(bus.In(0x3FD, 0), 0xFF);
  // The device itself gives this FF, as 0x3FF & 0xFF is FF; the next two ports read 00 and 01, so
  // the range does go on across the edge.
  EXPECT_EQ(bus.In(0x3FF, 0), 0xFF);
  EXPECT_EQ(bus.In(0x400, 0), 0x00);
  EXPECT_EQ(bus.In(0x401, 0), 0x01);
  EXPECT_EQ(bus.In(0x402, 0), 0xFF);
  EXPECT_EQ(bus.In(0xFFFF, 0), 0x5A);
  EXPECT_FALSE(bus.Answers(0xFFFE));
}

// A device attached as plain functions gets its own context, the port, the
// value and the time; the tracer sees its accesses like any other.
TEST(PortBus, PlainFunctionDevicesGetTheirContext) {
  struct Latch {
    uint8_t value = 0;
    uint64_t when = 0;
  } latch;
  machine::PortBus bus;
  // The bus is given a bare pointer to latch, so latch has to outlive it and is declared first.
  bus.AttachDevice(0x3C8, 0x3C9,
                   machine::PortDevice{&latch,
                                       [](void* d, uint16_t port, uint64_t) {
                                         // Adds the port's low bit, so 0x3C9 reads 0x20 + 1 = 0x21
                                         // and shows that the port was passed on.
                                         return static_cast<uint8_t>(static_cast<Latch*>(d)->value + (port & 1));
                                       },
                                       [](void* d, uint16_t, uint8_t value, uint64_t now) {
                                         static_cast<Latch*>(d)->value = value;
                                         static_cast<Latch*>(d)->when = now;
                                       }});
  std::vector<machine::PortAccess> trace;
  bus.SetTracer([&](const machine::PortAccess& a) { trace.push_back(a); });
  bus.Out(0x3C8, 0x20, 77);
  EXPECT_EQ(latch.value, 0x20);
  EXPECT_EQ(latch.when, 77u);
  EXPECT_EQ(bus.In(0x3C9, 0), 0x21);
  EXPECT_THROW(bus.Attach(0x3C9, 0x3C9, {}), std::invalid_argument);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_TRUE(trace[0].write);
  EXPECT_EQ(trace[1].value, 0x21);
}

TEST(PortBus, RefusesAPortThatIsTakenAlready) {
  machine::PortBus bus;
  // Empty handlers still claim the ports.
  bus.Attach(0x220, 0x22F, {});
  EXPECT_THROW(bus.Attach(0x22F, 0x230, {}), std::invalid_argument);
  EXPECT_THROW(bus.Attach(0x200, 0x220, {}), std::invalid_argument);
  // Free although the refused range 0x22F to 0x230 covered it: a refused Attach claims nothing.
  EXPECT_NO_THROW(bus.Attach(0x230, 0x230, {}));
}

TEST(PortBus, TracerSeesEveryAccessWithTheValue) {
  machine::PortBus bus;
  bus.Attach(0x61, 0x61, {[](uint16_t, uint64_t) { return uint8_t{0x03}; }, {}});
  std::vector<machine::PortAccess> trace;
  bus.SetTracer([&](const machine::PortAccess& a) { trace.push_back(a); });
  bus.In(0x61, 0);
  bus.Out(0x80, 0x7E, 0);
  bus.In(0x81, 0);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_FALSE(trace[0].write);
  EXPECT_EQ(trace[0].value, 0x03);
  EXPECT_TRUE(trace[1].write);
  EXPECT_EQ(trace[1].port, 0x80);
  EXPECT_EQ(trace[1].value, 0x7E);
  EXPECT_EQ(trace[2].value, 0xFF);
}

TEST(MachinePorts, EveryDeviceAnswersItsOwnPorts) {
  machine::Machine m(machine::MachineConfig{});
  for (int port : {0x20, 0x21, 0x40, 0x41, 0x42, 0x43, 0x61, 0x3C7, 0x3C8, 0x3C9, 0x3DA})
    EXPECT_TRUE(m.Bus().Answers(static_cast<uint16_t>(port))) << std::hex << port;
  // The default configuration has no Sound Blaster, so 0x226, 0x22A, 0x22C and 0x22E stay
  // unanswered.
  for (int port : {0x22, 0x44, 0x60, 0x62, 0x226, 0x22A, 0x22C, 0x22E, 0x3D9})
    EXPECT_FALSE(m.Bus().Answers(static_cast<uint16_t>(port))) << port;
}

}  // namespace
