#include "hosts/terminal_host.h"

#include <cstdio>
#include <thread>

#include "machine/cp437.h"

namespace hosts {
namespace {

class TerminalHost final : public Host, public machine::Frontend {
 public:
  machine::TimeMode Time() const override { return machine::TimeMode::Real; }
  machine::Frontend& Front() override { return *this; }

  void Run(machine::Machine&, const std::function<void()>& program) override {
    std::thread cpu(program);
    cpu.join();
    std::fflush(stdout);
  }

  void Present(const machine::Frame&) override {}

  void Echo(std::string_view bytes) override {
    std::string text;
    for (char c : bytes) {
      if (c == '\r' || c == '\a') continue;
      text += c == '\n' ? std::string("\n") : machine::Cp437ToUtf8(std::string_view(&c, 1));
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
  }

  uint64_t KeyWanted(machine::Machine&, bool) override { return machine::kForever; }
};

}  // namespace

std::unique_ptr<Host> MakeTerminalHost() { return std::make_unique<TerminalHost>(); }

}  // namespace hosts
