/*
 * Runs a mount from the opening of the pack to its last commit, and the unmount that ends it from
 * another process. RunMount checks FUSE and the folder, opens the pack, detaches unless it stays
 * in the foreground, and serves requests through a Session; the pack is finished only after that
 * Session has unmounted. RunUnmount finds the serving process through an extended attribute, hands
 * it the name of a listener, unmounts, and then waits for the answer and for the process to end.
 * The attributes and the final word are what links the two processes.
 */
#include "mount/mount_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "host_files/retry_interrupted.h"
#include "mount/final_word.h"
#include "mount/fuse_front.h"
#include "mount/mount_points.h"
#include "mount/request_loop.h"
#include "paklib/open_file.h"

extern char** environ;

namespace pack_mount {
namespace {

using paklib::ExitCode;
using paklib::Failure;

std::string SearchPath() {
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/bin:/bin";
}

// libfuse reads -o values with '\' escaping ',' and itself.
std::string OptionValue(const std::string& text) {
  std::string out;
  // A pack at "/a,b" is passed as "/a\,b"; unescaped, the comma would end the value and start
  // another option.
  for (const char c : text) {
    if (c == ',' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The file a pack's name leads to, links followed: the unmount's compact
// copy takes that file's place, and a link to it stays a link.
std::string PackPath(const std::string& given) {
  char* resolved = ::realpath(given.c_str(), nullptr);
  // A name that does not resolve, such as that of a missing pack, still becomes an absolute path,
  // and the failure is left to the opening of the pack.
  if (resolved == nullptr) return AbsolutePath(given);
  std::string path = resolved;
  std::free(resolved);
  return path;
}

// The pack opened and locked for the mount; read only where it must be.
struct OpenedPack {
  std::optional<paklib::OpenFile> file;
  bool readOnly = false;
};

// Opens the pack in the strongest way that fits the request, and falls back to plain reading on
// EAGAIN, EACCES or EROFS; other failures go to the caller. The result's readOnly says what was
// obtained, which may be less than what was asked for.
OpenedPack OpenForMount(host_files::FileSystem& files, const std::string& path, bool readOnly, const Say& say) {
  OpenedPack opened;
  opened.readOnly = readOnly;
  try {
    // Read only when asked still keeps others from changing the pack.
    opened.file.emplace(readOnly ? paklib::OpenFile::ForReplacing(files, path) : paklib::OpenFile::ForChanging(files, path));
    return opened;
  } catch (const Failure& failure) {
    if (failure.Error() != EAGAIN && failure.Error() != EACCES && failure.Error() != EROFS) throw;
    // Someone who asked for a read only mount loses nothing by lacking write permission, so that
    // case stays silent. EAGAIN is reported either way.
    if (failure.Error() == EAGAIN || !readOnly) say(std::string(failure.what()) + "; mounted read only");
  }
  opened.file.emplace(paklib::OpenFile::ForReading(files, path));
  opened.readOnly = true;
  return opened;
}

// The calling process waits here for the detached one to say that the
// mount is ready, and ends with its answer.
class Detachment {
 public:
  // Returns in the detached process; ends the calling one.
  static Detachment Start() {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) paklib::FailIo("jox-pak mount", "cannot make a pipe", errno);
    const pid_t child = ::fork();
    if (child < 0) paklib::FailIo("jox-pak mount", "cannot start the mount's process", errno);
    if (child > 0) {
      ::close(channel[1]);
      char byte = 0;
      // One byte means that the mount is ready. End of file means that the child closed its end or
      // died before Ready, and its exit status then decides. End of file can only arrive because
      // the parent has closed its own copy of the write end.
      const ssize_t got = host_files::RetryInterrupted([&] { return ::read(channel[0], &byte, 1); });
      // _exit runs no destructors or exit handlers, so the parent does not wind down its copies of
      // objects that the child goes on using.
      if (got == 1) ::_exit(0);
      int status = 0;
      host_files::RetryInterrupted([&] { return ::waitpid(child, &status, 0); });
      ::_exit(WIFEXITED(status) && WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : static_cast<int>(ExitCode::Io));
    }
    ::close(channel[0]);
    ::setsid();
    // Every path it uses is absolute by now; the folder it was started in
    // is the user's to unmount.
    if (::chdir("/") != 0) paklib::FailIo("jox-pak mount", "cannot leave the folder it was started in", errno);
    return Detachment(channel[1]);
  }

  // The source must give up the descriptor. If its destructor closed it, the waiting parent would
  // read end of file and take the mount for failed.
  Detachment(Detachment&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Detachment& operator=(Detachment&&) = delete;
  ~Detachment() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Lets the calling process end; standard streams go nowhere from now.
  void Ready() {
    if (fd_ < 0) return;
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, stream);
      ::close(null);
    }
    // Sent after the streams are redirected, so that this process no longer holds the caller's
    // terminal or pipe when the caller's command ends.
    const char byte = 1;
    host_files::RetryInterrupted([&] { return ::write(fd_, &byte, 1); });
    ::close(fd_);
    fd_ = -1;
  }

 private:
  explicit Detachment(int fd) : fd_(fd) {}
  int fd_;
};

// Owns the libfuse session and its mount. The constructor cleans up before it throws, since no
// destructor runs for an object whose constructor failed; the destructor undoes the steps in
// reverse order.
class Session {
 public:
  Session(FuseFront& front, const std::string& folder, const std::string& options) {
    std::vector<std::string> words = {"jox-pak", "-o", options};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must neither change nor go away while
    // libfuse reads them.
    for (std::string& word : words) argv.push_back(word.data());
    fuse_args arguments = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
    session_ = Fuse().fuse_session_new(&arguments, &FuseFront::Operations(), sizeof(fuse_lowlevel_ops), &front);
    Fuse().fuse_opt_free_args(&arguments);
    if (session_ == nullptr) throw Failure(ExitCode::Io, folder + ": cannot start a FUSE session");
    if (Fuse().fuse_session_mount(session_, folder.c_str()) != 0) {
      Fuse().fuse_session_destroy(session_);
      throw Failure(ExitCode::Io, folder + ": cannot mount there (FUSE refused it; its reason is above)");
    }
    Fuse().fuse_set_signal_handlers(session_);
  }
  ~Session() {
    Fuse().fuse_remove_signal_handlers(session_);
    Fuse().fuse_session_unmount(session_);
    Fuse().fuse_session_destroy(session_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Serves requests until the kernel ends the session or a signal does.
  void Serve(FuseFront& front) {
    // Lives only while requests are served, because its thread uses the session. The front's
    // pointer to it is cleared before it is destroyed.
    ListingRefresh refresh(session_);
    front.RefreshListingsThrough(&refresh);
    ServeRequests(session_);
    front.RefreshListingsThrough(nullptr);
  }

 private:
  fuse_session* session_ = nullptr;
};

// Root asks the kernel directly, other users go through fusermount3. Only root's branch sets
// error; a failure of fusermount3 is thrown inside the other branch, with the reason left to what
// that program printed.
void Unmount(const std::string& folder, bool lazy) {
  int error = 0;
  if (::geteuid() == 0) {
    if (::umount2(folder.c_str(), lazy ? MNT_DETACH : 0) != 0) error = errno;
  } else {
    const std::string program = FindProgram("fusermount3", SearchPath());
    if (program.empty())
      throw Failure(ExitCode::FuseMissing, "FUSE is missing: fusermount3 is not installed (Debian's fuse3 package)");
    std::vector<std::string> words = {program, lazy ? "-uz" : "-u", "--", folder};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns its error number, so errno is not consulted.
    if (const int spawned = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ); spawned != 0)
      paklib::FailIo(program, "cannot run it", spawned);
    int status = 0;
    host_files::RetryInterrupted([&] { return ::waitpid(child, &status, 0); });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw Failure(ExitCode::Io, folder + ": cannot unmount it: fusermount3 failed (its reason is above; a mount in "
                                           "use is unmounted with -z once nothing uses it)");
  }
  if (error == EBUSY)
    throw Failure(ExitCode::Io, folder + ": cannot unmount it: " + std::strerror(EBUSY) +
                                    " (a file or folder in it is in use; close it, or unmount with -z to have it "
                                    "unmounted and the pack written once nothing uses it)",
                  EBUSY);
  if (error != 0) paklib::FailIo(folder, "cannot unmount it", error);
}

// Waits for a process that need not be a child of this one, which waitpid could not do. A pidfd
// becomes readable when its process ends. If the process is gone already, pidfd_open fails, its
// /proc file is missing too, and the loop below returns on its first pass.
void WaitForEnd(pid_t pid) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd ended{fd, POLLIN, 0};
    host_files::RetryInterrupted([&] { return ::poll(&ended, 1, -1); });
    ::close(fd);
    return;
  }
  // Without pidfds: until it is gone, or a zombie nobody reaps.
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (;;) {
    std::ifstream in(stat);
    std::string text;
    if (!std::getline(in, text)) return;
    // The program's name stands in parentheses and may itself contain ')', so the state is looked
    // for after the last one. In "7 (a) b) Z 1" that is the ')' after b, and the process counts as
    // ended.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || text.compare(close, 3, ") Z") == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

ExitCode RunMount(host_files::FileSystem& files, const MountRequest& request, const Say& say) {
  if (const std::string why = FuseUnavailable("/dev/fuse", ::geteuid() == 0, SearchPath()); !why.empty())
    throw Failure(ExitCode::FuseMissing, why);
  if (std::string why; LoadFuse(why) == nullptr) throw Failure(ExitCode::FuseMissing, why);
  // Both paths are made absolute before Detachment changes the working folder to "/".
  const std::string folder = AbsolutePath(request.folder);
  RequireLiveFolder(folder);
  const std::string packPath = PackPath(request.pack);
  OpenedPack opened = OpenForMount(files, packPath, request.readOnly, say);
  // What the pack says at the end reaches the unmount that waits, if any.
  FinalWord finalWord;
  // Holds a reference to finalWord, which is declared before the pack and therefore outlives it.
  const Say sayAlso = [&](const std::string& line) {
    say(line);
    finalWord.Say(line);
  };
  MountedPack pack(std::move(*opened.file), opened.readOnly, sayAlso);
  struct stat packStatus {};
  if (::fstat(pack.Descriptor(), &packStatus) != 0) paklib::FailIo(packPath, "cannot look at it", errno);
  std::optional<Detachment> detached;
  // Forking comes after the pack is opened and read, so those failures still reach the caller
  // directly. It comes before ListingRefresh starts its thread, since only the forking thread
  // exists in the child.
  if (!request.foreground) detached.emplace(Detachment::Start());
  const Say quiet = [](const std::string&) {};
  FuseFront front(
      pack, packStatus, request.foreground ? say : quiet,
      [&] {
        if (detached) detached->Ready();
      },
      finalWord);
  // With this subtype the mount table shows the type "fuse.jox-pak", which RunUnmount checks for,
  // and fsname appears there as the source.
  std::string options = "fsname=" + OptionValue(packPath) + ",subtype=jox-pak,default_permissions";
  // Asks the pack and not the opened file, because reading the pack may have found damage and made
  // it read only.
  if (pack.ReadOnly()) options += ",ro";
  {
    // The enclosing block destroys the session, and with it the mount, before Finish runs, so no
    // request arrives while the pack is cut or compacted.
    Session session(front, folder, options);
    session.Serve(front);
  }
  try {
    pack.Finish();
  } catch (const Failure& failure) {
    // A waiting unmount learns the reason and the exit code from here; the rethrow passes the
    // failure on in this process.
    finalWord.Say(failure.what());
    finalWord.End(failure.Code());
    throw;
  }
  finalWord.End(ExitCode::Ok);
  return ExitCode::Ok;
}

ExitCode RunUnmount(const std::string& folder, bool lazy, const Say& say) {
  const std::string point = AbsolutePath(folder);
  const std::optional<MountEntry> mount = FindMount(point);
  if (!mount) throw Failure(ExitCode::Usage, point + ": nothing is mounted there");
  if (mount->type != kMountType)
    throw Failure(ExitCode::Usage, point + ": not a pack that jox-pak mounted (a " + mount->type + " mount)");
  // Read while the mount still stands, as the attribute goes away with it.
  const std::optional<pid_t> server = ServerOf(point);
  // How the mount's process ends is heard, unless the unmount is lazy (or
  // read only: nothing is written at its end).
  std::optional<FinalWordListener> listener;
  if (server && !lazy) {
    listener.emplace();
    const std::string name = listener->Name();
    // Setting this attribute hands the listener's name to the serving process. If that is refused,
    // the end of the process is all there is to wait for.
    if (::setxattr(point.c_str(), kReportAttribute, name.data(), name.size(), 0) == 0)
      listener->Heard();
    else
      listener.reset();
  }
  Unmount(point, lazy);
  if (lazy) {
    say(point + ": unmounted; the pack is written once no file in it is open");
    return ExitCode::Ok;
  }
  const std::optional<ExitCode> ended = listener ? listener->Wait(say) : std::nullopt;
  // The final word may arrive while the process is still running. Waiting for its end as well
  // means that it has let go of the pack when this returns.
  if (server) WaitForEnd(*server);
  if (listener && !ended)
    throw Failure(ExitCode::Io, point + ": the mount's program ended before it said that every change was written (was "
                                        "it killed?); the pack holds what its last commit made");
  // Without a listener no result was reported, and the end of the process counts as success.
  return ended.value_or(ExitCode::Ok);
}

}  // namespace pack_mount
