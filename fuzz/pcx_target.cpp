// The title picture jox.pcx made of the fuzzer's bytes, loaded as the title
// screen loads it (graphics mode, the graphics buffer allocated) and copied
// to where the ripple reads it. The palette goes to the DAC at once: the
// fade is the same for every picture and would take nine tenths of the run.
#include <cstddef>
#include <cstdint>

#include "main/program_state.h"
#include "support/fuzz_run.h"
#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/pcx_loader.h"
#include "toolkit/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  run.Start("jox.pcx", data, size);
  run.Run({"", {}, std::nullopt}, [] {
    ResetProgramState();
    InitConsole();
    SetGraphicsMode();
    AllocBuffer();
    LoadPcx("jox.pcx", 0);
    CopyScreen(Screen(), GraphicsBuffer);
    FreeBuffer();
    SetTextMode();
  });
  return 0;
}
