/*
 * Passes DOS calls on to the attached machine's file system and returns its error number
 * unchanged. Reads and writes first ask the byte windows that the attached machine shares with the
 * platform; a request these turn down goes the longer way through DOS in full. The program's own
 * path and its arguments come from the machine's configuration instead, converted from host form
 * to DOS form.
 */
#include "platform/dos.h"

#include "machine/dos_file_system.h"
#include "machine/dos_path.h"
#include "platform/files.h"
#include "platform/machine_access.h"

namespace platform {

uint16_t DosOpen(std::string_view name, uint8_t access, FileHandle& handle) {
  return EnterMachine().Dos().Open(name, access, handle);
}

uint16_t DosCreate(std::string_view name, FileHandle& handle) { return EnterMachine().Dos().Create(name, handle); }

uint16_t DosCreateNew(std::string_view name, FileHandle& handle) {
  return EnterMachine().Dos().CreateNew(name, handle);
}

uint16_t DosCreateBelow(std::string_view name, FileHandle& handle) {
  return EnterMachine().Dos().CreateBelow(name, handle);
}

uint16_t DosMakeDirectoryBelow(std::string_view name) { return EnterMachine().Dos().MakeDirectoryBelow(name); }

uint16_t DosClose(FileHandle handle) { return EnterMachine().Dos().Close(handle); }

uint16_t DosRead(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) {
  // A hit counts as the full request, so a read that comes up short has to be turned down here and
  // left to ReadThroughDos, which reports its own count.
  if (detail::windows.Take(handle, buffer, count)) {
    done = count;
    return 0;
  }
  return ReadThroughDos(handle, buffer, count, done);
}

uint16_t DosWrite(FileHandle handle, const void* buffer, uint32_t count, uint32_t& done) {
  // Success here means only that the window took all the bytes; a caller that needs them on disk
  // must still check a later DosCommit.
  if (detail::windows.Put(handle, buffer, count)) {
    done = count;
    return 0;
  }
  return WriteThroughDos(handle, buffer, count, done);
}

uint16_t DosSeek(FileHandle handle, uint32_t position) { return EnterMachine().Dos().Seek(handle, position); }

uint16_t DosTell(FileHandle handle, uint32_t& position) { return EnterMachine().Dos().Tell(handle, position); }

uint16_t DosFileSize(FileHandle handle, uint32_t& size) { return EnterMachine().Dos().FileSize(handle, size); }

uint16_t DosTruncate(FileHandle handle) { return EnterMachine().Dos().Truncate(handle); }

uint16_t DosCommit(FileHandle handle) { return EnterMachine().Dos().Commit(handle); }

uint16_t DosLockFile(FileHandle handle) { return EnterMachine().Dos().Lock(handle); }

uint16_t DosGetCurrentDirectory(std::string& path) { return EnterMachine().Dos().GetCurrentDirectory(path); }

uint16_t DosChangeDirectory(std::string_view path) { return EnterMachine().Dos().ChangeDirectory(path); }

uint16_t DosMakeDirectory(std::string_view path) { return EnterMachine().Dos().MakeDirectory(path); }

uint16_t DosRename(std::string_view from, std::string_view to) { return EnterMachine().Dos().Rename(from, to); }

uint16_t DosDelete(std::string_view name) { return EnterMachine().Dos().Delete(name); }

uint16_t DosFileIdentity(std::string_view name, FileIdentity& identity) {
  // Cleared first so that a failed lookup does not leave an earlier file's identity behind;
  // callers must still go by the returned error number before comparing.
  identity = {};
  return EnterMachine().Dos().NameIdentity(name, identity.device, identity.inode);
}

uint16_t DosHandleIdentity(FileHandle handle, FileIdentity& identity) {
  identity = {};
  return EnterMachine().Dos().HandleIdentity(handle, identity.device, identity.inode);
}

uint32_t DosFreeSpace() { return EnterMachine().Dos().FreeSpace(); }

std::string ProgramPath() {
  machine::Machine& m = EnterMachine();
  return m.Dos().DosNameOfHostPath(m.Config().programPath);
}

int ParamCount() { return static_cast<int>(EnterMachine().Config().arguments.size()); }

// The host hands arguments over in UTF-8; the program reads CP437.
std::string ParamStr(int index) {
  if (index == 0) return ProgramPath();
  const auto& arguments = EnterMachine().Config().arguments;
  // The sign is tested first, as the cast would turn a negative index into a huge one. With two
  // arguments, 1 and 2 read elements 0 and 1, while 3 or -1 gives an empty string.
  if (index < 0 || static_cast<size_t>(index) > arguments.size()) return {};
  return machine::DosTextOf(arguments[static_cast<size_t>(index) - 1]);
}

}  // namespace platform
