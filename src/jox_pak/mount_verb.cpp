/*
 * Turns the mount operands and -o options into a request and runs it, with the mount's messages
 * shown as console notes. Built without JOX_MOUNT, it checks the operand count and then fails with
 * FuseMissing.
 */
#include "jox_pak/verbs.h"

#ifdef JOX_MOUNT
#include "mount/mount_run.h"
#endif

namespace jox_pak {

paklib::ExitCode RunMount(const VerbContext& context) {
  context.ExpectOperands(2, 2);
#ifdef JOX_MOUNT
  pack_mount::MountRequest request{context.line.operands[0], context.line.operands[1], context.line.foreground, false};
  // Read-only sticks: "-o ro -o rw" still mounts read-only, since rw changes nothing.
  for (const std::string& option : context.line.mountOptions) {
    if (option == "ro") {
      request.readOnly = true;
    } else if (option != "rw") {
      throw paklib::Failure(paklib::ExitCode::Usage,
                            "mount: unknown mount option -o " + option + " (ro and rw are the ones there are)");
    }
  }
  return pack_mount::RunMount(context.files, request, [&](const std::string& line) { context.console.Note(line); });
#else
  throw paklib::Failure(paklib::ExitCode::FuseMissing, "FUSE is missing: this jox-pak was built without FUSE 3 (libfuse3-dev)");
#endif
}

}  // namespace jox_pak
