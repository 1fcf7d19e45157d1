// DOS error numbers (INT 21h, carry set, AX), as the DOS layer returns them
// and the program tests for them through the platform.
#pragma once
#include <cstdint>

namespace machine {

inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyOpenFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosInvalidHandle = 6;
inline constexpr uint16_t kDosInvalidAccess = 12;
inline constexpr uint16_t kDosInvalidDrive = 15;
inline constexpr uint16_t kDosNotSameDevice = 17;
inline constexpr uint16_t kDosWriteFault = 29;
inline constexpr uint16_t kDosReadFault = 30;
// A file that a handle of the program has open for writing, named again to
// be written or created anew.
inline constexpr uint16_t kDosSharingViolation = 32;
// A lock that another program holds on the file (INT 21h 5Ch).
inline constexpr uint16_t kDosLockViolation = 33;
inline constexpr uint16_t kDosFileExists = 80;
// The run-time library's "disk read error": a read that ended before the
// count asked for (the end of the file, say).
inline constexpr uint16_t kDosDiskReadError = 100;
// The run-time library's "disk write error": buffered bytes that found the
// disk full when they were flushed, reported by the call that flushed them.
inline constexpr uint16_t kDosDiskWriteError = 101;

}  // namespace machine
