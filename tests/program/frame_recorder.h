// A frontend that keeps every published frame and the free heap at it, in
// front of the fixture's headless host (keys still come from its script).
#pragma once
#include <vector>

#include "machine/frontend.h"
#include "machine/machine.h"

class FrameRecorder : public machine::Frontend {
 public:
  explicit FrameRecorder(machine::Machine& m) : machine_(m), next_(*m.GetFrontend()) { m.SetFrontend(this); }
  ~FrameRecorder() override { machine_.SetFrontend(&next_); }
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  void Present(const machine::Frame& frame) override {
    frames.push_back(frame);
    heapFree.push_back(machine_.Memory().Free());
    next_.Present(frame);
  }
  void Echo(std::string_view bytes) override { next_.Echo(bytes); }
  uint64_t KeyWanted(machine::Machine& m, bool blocking) override { return next_.KeyWanted(m, blocking); }

  std::vector<machine::Frame> frames;
  std::vector<uint32_t> heapFree;  // free heap at each frame

 private:
  machine::Machine& machine_;
  machine::Frontend& next_;
};
