/*
 * Insists on exactly one operand, then hands it to the mount code with its messages sent to the
 * console as notes. Without JOX_MOUNT the verb fails with FuseMissing, after the same operand
 * check.
 */
#include "jox_pak/verbs.h"

#ifdef JOX_MOUNT
#include "mount/mount_run.h"
#endif

namespace jox_pak {

paklib::ExitCode RunUnmount(const VerbContext& context) {
  context.ExpectOperands(1, 1);
#ifdef JOX_MOUNT
  return pack_mount::RunUnmount(context.line.operands[0], context.line.lazy,
                                [&](const std::string& line) { context.console.Note(line); });
#else
  throw paklib::Failure(paklib::ExitCode::FuseMissing, "FUSE is missing: this jox-pak was built without FUSE 3 (libfuse3-dev)");
#endif
}

}  // namespace jox_pak
