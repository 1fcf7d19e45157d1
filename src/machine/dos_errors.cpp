/*
 * Folds host errno values into fewer DOS codes; one without a case of its own becomes the fault
 * the caller chose for its operation, such as kDosWriteFault when a truncation fails.
 */
#include "machine/dos_errors.h"

#include <cerrno>

namespace machine {

uint16_t DosErrorFromHost(int hostError, uint16_t fault) {
  switch (hostError) {
    case 0: return 0;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
    case ETXTBSY:
    case ENOTEMPTY: return kDosAccessDenied;
    case EBADF: return kDosInvalidHandle;
    case EXDEV: return kDosNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDosDiskWriteError;
    default: return fault;
  }
}

}  // namespace machine
