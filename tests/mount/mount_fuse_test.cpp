// Real mounts, used as a user does: browse, search, edit with the usual
// tools, copy in and out, unmount, and what the mount refuses or says.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "mount_fixture.h"
#include "pack_driver.h"

namespace {

using jox_test::RealMount;

std::vector<TestEntry> Game() {
  return {{"maps/e1m1.bsp", std::string(300000, 'm') + "secret"},
          {"sound\\misc\\door.wav", std::string(5000, 'w')},
          {"default.cfg", "bind k +jump\nbind j +attack\n"},
          {"progs/player.mdl", "model"}};
}

TEST(RealMount, ShowsThePackAsFoldersAndFiles) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  const auto listing = m.Shell("ls -l m m/maps m/sound/misc | awk 'NF > 2 {print $1, $5, $9}'");
  EXPECT_EQ(listing.out,
            "-rw-r--r-- 28 default.cfg\ndrwxr-xr-x 0 maps\ndrwxr-xr-x 0 progs\ndrwxr-xr-x 0 sound\n"
            "-rw-r--r-- 300006 e1m1.bsp\n-rw-r--r-- 5000 door.wav\n")
      << listing.out;
  EXPECT_EQ(m.Shell("grep -rl secret m").out, "m/maps/e1m1.bsp\n");
  EXPECT_EQ(m.Shell("find m -type f | sort").out,
            "m/default.cfg\nm/maps/e1m1.bsp\nm/progs/player.mdl\nm/sound/misc/door.wav\n");
  EXPECT_EQ(m.Shell("cat m/maps/e1m1.bsp | sha256sum").out, m.Shell("cat m/maps/e1m1.bsp m/maps/e1m1.bsp | head -c 300006 | sha256sum").out);
  ASSERT_EQ(m.Shell("mkdir out && cp -r m/. out && tar -cf t.tar -C m .").exitCode, 0);
  for (const TestEntry& entry : Game()) {
    std::string path = entry.name;
    for (char& c : path)
      if (c == '\\') c = '/';
    EXPECT_EQ(m.Dir().Get("out/" + path), entry.data) << path;
  }
  // The truth about room: 55-byte names, the format's 2 GiB, the entries.
  EXPECT_EQ(m.Shell("stat -f -c '%l %c' m").out, "55 4\n");
  EXPECT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Pack(), BuildPack(Game()));
}

TEST(RealMount, EditsWithTheUsualToolsReachThePack) {
  RealMount m(Game());
  // Mounted by root, a user's pack stays the user's, compacted or not.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(m.Path("p.pak").c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(m.Mount().exitCode, 0);
  const std::string commands =
      "sed -i 's/+jump/+moveup/' m/default.cfg"
      " && printf '%s\\n' '1s/model/MODEL/' w q | ed -s m/progs/player.mdl"
      " && vim -es -c '%s/attack/use/' -c wq m/default.cfg"
      " && mkdir -p tree/sub && printf one > tree/a.txt && head -c 200000 /dev/urandom > tree/sub/b.bin"
      " && cp -r tree m/tree && rm -r m/sound && echo more >> m/tree/a.txt && truncate -s 3 m/maps/e1m1.bsp";
  const auto edited = m.Shell(commands);
  ASSERT_EQ(edited.exitCode, 0) << edited.out;
  EXPECT_EQ(m.Shell("cat m/default.cfg m/progs/player.mdl").out, "bind k +moveup\nbind j +use\nMODEL\n");
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  std::map<std::string, std::string> held(files->begin(), files->end());
  EXPECT_EQ(held.size(), 5u);
  EXPECT_EQ(held["default.cfg"], "bind k +moveup\nbind j +use\n");
  EXPECT_EQ(held["progs/player.mdl"], "MODEL\n");
  EXPECT_EQ(held["maps/e1m1.bsp"], "mmm");
  EXPECT_EQ(held["tree/a.txt"], "onemore\n");
  EXPECT_EQ(held["tree/sub/b.bin"], m.Dir().Get("tree/sub/b.bin"));
  EXPECT_EQ(m.Pak("check p.pak").exitCode, 0);
  // Most of the pack was dead (a 300 KB map cut to 3 bytes): the unmount
  // compacted it, though the mount itself held the pack's lock.
  size_t data = 0;
  for (const auto& [name, bytes] : held) data += bytes.size();
  EXPECT_EQ(m.Pack().size(), 12 + data + 64 * held.size());
  struct stat pack {};
  ASSERT_EQ(::stat(m.Path("p.pak").c_str(), &pack), 0);
  if (root) {
    EXPECT_EQ(std::make_pair(pack.st_uid, pack.st_gid), std::make_pair(uid_t{65534}, gid_t{65534}));
  }
}

// A file appended to and then written at its head in one open, as programs
// that update a header after the data do: the bytes it had, the new ones
// and the new head, each where it was written. A removed file left room
// behind it, which its moved bytes were copied into over their own tail.
TEST(RealMount, AFileAppendedToAndThenWrittenAtItsHeadKeepsEveryByte) {
  RealMount m({{"f", std::string(1200000, 'f')}, {"g", std::string(3000000, 'g')}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  const auto edited = m.Shell(
      "rm m/g && echo x >> m/f && python3 -c \"with open('m/f', 'r+b') as h: h.seek(0, 2); h.write(b'y' * 100000); "
      "h.seek(0); h.write(b'X')\"");
  ASSERT_EQ(edited.exitCode, 0) << edited.out;
  const std::string expected = "X" + std::string(1199999, 'f') + "x\n" + std::string(100000, 'y');
  EXPECT_TRUE(m.Dir().Get("m/f") == expected);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 1u);
  EXPECT_TRUE((*files)[0].second == expected);
}

TEST(RealMount, RefusesWhatThePackCannotHoldAndNamesIt) {
  RealMount m(Game());
  const auto mount = m.Pak("mount -f p.pak m >/dev/null 2>err.txt & for i in $(seq 100); do mountpoint -q m && break; sleep 0.05; done");
  ASSERT_EQ(mount.exitCode, 0);
  struct Case {
    std::string command;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"touch m/" + std::string(56, 'n'), "File name too long"},
           {"mkdir m/maps/" + std::string(51, 'n'), "File name too long"},
           {"touch m/euro\xE2\x82\xAC", "Invalid or incomplete multibyte or wide character"},
           {"ln -s default.cfg m/link", "Operation not permitted"},
           {"ln m/default.cfg m/hard", "Operation not permitted"},
           {"mkfifo m/fifo", "Operation not permitted"},
           {"python3 -c \"import os; os.setxattr('m/default.cfg', 'user.a', b'1')\"", "Operation not supported"},
           {"truncate -s 3G m/default.cfg", "File too large"},
       }) {
    const auto run = m.Shell(c.command);
    EXPECT_NE(run.exitCode, 0) << c.command;
    EXPECT_NE(run.out.find(c.error), std::string::npos) << c.command << ": " << run.out;
  }
  // Owners, permissions and times are taken and not kept, as on FAT.
  EXPECT_EQ(m.Shell("chmod 600 m/default.cfg && chown 1:1 m/default.cfg && touch -d 2001-01-01 m/default.cfg").exitCode, 0);
  EXPECT_EQ(m.Shell("stat -c %a m/default.cfg").out, "644\n");
  EXPECT_EQ(m.Shell("touch m/" + std::string(55, 'n')).exitCode, 0);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const std::string said = m.Dir().Get("err.txt");
  for (const char* named : {"ENAMETOOLONG", "EILSEQ", "EFBIG", "symbolic links", "hard links", "regular files", "extended",
                            "chmod", "chown", "times"})
    EXPECT_NE(said.find(named), std::string::npos) << named << " in " << said;
}

TEST(RealMount, NamesTheEntriesItCannotShowOnceAndKeepsThem) {
  std::vector<TestEntry> entries = Game();
  entries.push_back({"default.cfg", "a later one"});
  entries.push_back({"a//b", "empty level"});
  entries.push_back({"progs", "a file that is a folder"});
  RealMount m(entries);
  // check names each of them too.
  const auto check = m.Pak("check p.pak");
  for (const char* named : {"entry 5 (default.cfg): note: its name is that of entry 3",
                            "entry 6 (a//b): note: its name has an empty", "its folder progs is also the name of entry 7"})
    EXPECT_NE(check.out.find(named), std::string::npos) << named << " in " << check.out;
  const auto mount = m.Mount();
  ASSERT_EQ(mount.exitCode, 0);
  EXPECT_NE(mount.out.find("entry 5 default.cfg is not shown"), std::string::npos) << mount.out;
  EXPECT_NE(mount.out.find("entry 6 a//b is not shown"), std::string::npos) << mount.out;
  EXPECT_NE(mount.out.find("entry 7 progs is not shown: its name is also a folder"), std::string::npos) << mount.out;
  EXPECT_EQ(m.Shell("cat m/default.cfg").out, Game()[2].data);
  // An editor's save over the shown one of a duplicated name: it stays the
  // first of that name, ahead of the hidden one.
  const auto edited = m.Shell("echo x > m/x.txt && sed -i s/jump/moveup/ m/default.cfg");
  ASSERT_EQ(edited.exitCode, 0) << edited.out;
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 8u);
  EXPECT_EQ((*files)[2], (std::pair<std::string, std::string>("default.cfg", "bind k +moveup\nbind j +attack\n")));
  EXPECT_EQ((*files)[4], (std::pair<std::string, std::string>("default.cfg", "a later one")));
  EXPECT_EQ((*files)[5], (std::pair<std::string, std::string>("a//b", "empty level")));
  EXPECT_EQ((*files)[6], (std::pair<std::string, std::string>("progs", "a file that is a folder")));
}

TEST(RealMount, LocksThePackWhileMounted) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  m.Dir().Put("new.txt", "new");
  const auto add = m.Pak("add p.pak new.txt");
  EXPECT_EQ(add.exitCode, 4);
  EXPECT_NE(add.out.find("another program has the pack open"), std::string::npos) << add.out;
  // A second mount of the held pack reads it only, and says so.
  ASSERT_EQ(m.Shell("mkdir m2").exitCode, 0);
  const auto second = m.Pak("mount p.pak m2");
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_NE(second.out.find("mounted read only"), std::string::npos) << second.out;
  EXPECT_EQ(m.Shell("cat m2/default.cfg").out, Game()[2].data);
  EXPECT_NE(m.Shell("touch m2/x").out.find("Read-only file system"), std::string::npos);
  EXPECT_EQ(m.Pak("unmount m2").exitCode, 0);
  // Once unmount returns, the pack is free.
  ASSERT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Pak("add p.pak new.txt").exitCode, 0);
}

// A program that ignores the lock and writes the pack over (cp): the mount
// writes nothing more into the other program's bytes, and says so; its
// old directory, written behind them, would have made of them entries of
// zeros and stray bytes.
TEST(RealMount, APackAnotherProgramWroteOverIsLeftToIt) {
  RealMount m({{"a.bin", std::string(300000, 'a')}, {"h.txt", "hello"}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  ASSERT_EQ(m.Shell("echo new > m/n.txt").exitCode, 0);
  const std::string other = BuildPack({{"o.txt", "other"}});
  m.Dir().Put("other.pak", other);
  ASSERT_EQ(m.Shell("cp other.pak p.pak").exitCode, 0);
  const auto write = m.Shell("echo more > m/n2.txt");
  EXPECT_NE(write.exitCode, 0) << write.out;
  const auto unmount = m.Unmount();
  EXPECT_NE(unmount.exitCode, 0);
  EXPECT_NE(unmount.out.find("changed by another program while mounted"), std::string::npos) << unmount.out;
  EXPECT_EQ(m.Pack(), other);
}

TEST(RealMount, ReadOnlyWhenAsked) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount("-o ro").exitCode, 0);
  EXPECT_NE(m.Shell("echo x > m/default.cfg").out.find("Read-only file system"), std::string::npos);
  EXPECT_NE(m.Shell("rm m/default.cfg").out.find("Read-only file system"), std::string::npos);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Pack(), BuildPack(Game()));
}

// A pack its owner may not write mounts read only, and says why.
TEST(RealMount, AReadOnlyPackMountsReadOnly) {
  RealMount m(Game());
  ASSERT_EQ(m.Shell("chmod 444 p.pak").exitCode, 0);
  const auto mount = m.Mount();
  ASSERT_EQ(mount.exitCode, 0);
  EXPECT_NE(mount.out.find("mounted read only"), std::string::npos) << mount.out;
  EXPECT_NE(m.Shell("touch m/new").out.find("Read-only file system"), std::string::npos);
  EXPECT_EQ(m.Shell("cat m/default.cfg").out, Game()[2].data);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Pack(), BuildPack(Game()));
}

TEST(RealMount, ABusyMountRefusesAndALazyOneWaitsForTheLastFile) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  // A shell that holds a file open until it is told to go.
  m.Shell("mkfifo go");
  m.Shell("(exec 3>>m/default.cfg; echo held >&3; cat go >/dev/null) >/dev/null 2>&1 & sleep 0.3");
  const auto busy = m.Unmount();
  EXPECT_EQ(busy.exitCode, 4);
  EXPECT_NE(busy.out.find("Device or resource busy"), std::string::npos) << busy.out;
  EXPECT_NE(busy.out.find("-z"), std::string::npos) << busy.out;
  const pid_t server = m.Server();
  ASSERT_GT(server, 0);
  const auto lazy = m.Pak("unmount -z m");
  EXPECT_EQ(lazy.exitCode, 0) << lazy.out;
  // Until the last file closes, the pack is still the mount's.
  EXPECT_NE(m.Pak("remove p.pak progs/player.mdl").out.find("another program"), std::string::npos);
  m.Shell("echo > go");
  EXPECT_TRUE(RealMount::Eventually([&] { return RealMount::Ended(server); }));
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  EXPECT_EQ((*files)[2].second, Game()[2].data + "held\n");
}

// As a user other than root does it: fusermount3 mounts and unmounts, the
// unmount still waits for the whole end. Run as nobody, with a /dev/fuse of
// its own in a mount namespace (the host's may be root's only).
TEST(RealMount, AUserOtherThanRootMountsAndUnmounts) {
  RealMount m(Game());
  const std::string pak = jox_test::kJoxPak;
  const std::string user = "jox-pak mount p.pak m && echo new > m/new.txt && rm m/maps/e1m1.bsp && "
                           "(exec 3<m/default.cfg; jox-pak unmount m; echo \"busy $?\") ; jox-pak unmount m; "
                           "echo \"unmount $?\"";
  const std::string script =
      "[ \"$(id -u)\" = 0 ] && mknod fuse c 10 229 && chmod 666 fuse && mount --bind fuse /dev/fuse && "
      "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'exec 3<>/dev/fuse' 2>/dev/null || exit 99; "
      "chown -R 65534:65534 . && PATH=" + std::string(JOX_BUILD_DIR) + ":$PATH setpriv --reuid=65534 --regid=65534 "
      "--clear-groups sh -c " + jox_test::ShellQuote(user) + "; " + pak + " unmount m 2>/dev/null; true";
  const auto run = m.Shell("unshare -m sh -c " + jox_test::ShellQuote(script));
  if (run.exitCode == 99) GTEST_SKIP() << "not root, or no mount namespace here";
  EXPECT_NE(run.out.find("Device or resource busy"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("busy 4"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("unmount 0"), std::string::npos) << run.out;
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files) << run.out;
  EXPECT_EQ(files->back(), (std::pair<std::string, std::string>("new.txt", "new\n")));
  // Compacted once the 300 KB map went, and still the user's.
  size_t data = 0;
  for (const auto& [name, bytes] : *files) data += bytes.size();
  EXPECT_EQ(m.Pack().size(), 12 + data + 64 * files->size());
  struct stat pack {};
  ASSERT_EQ(::stat(m.Path("p.pak").c_str(), &pack), 0);
  EXPECT_EQ(pack.st_uid, uid_t{65534});
}

TEST(RealMount, FusermountEndsItCleanly) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  const pid_t server = m.Server();
  ASSERT_GT(server, 0);
  ASSERT_EQ(m.Shell("echo fresh > m/fresh.txt && fusermount3 -u m").exitCode, 0);
  EXPECT_TRUE(RealMount::Eventually([&] { return RealMount::Ended(server); }));
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->back(), (std::pair<std::string, std::string>("fresh.txt", "fresh\n")));
}

TEST(RealMount, ADeadMountPointIsNamedWithTheCommandThatClearsIt) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  const pid_t server = m.Server();
  ASSERT_GT(server, 0);
  ::kill(server, SIGKILL);
  ASSERT_TRUE(RealMount::Eventually([&] { return RealMount::Ended(server); }));
  const auto again = m.Mount();
  EXPECT_EQ(again.exitCode, 4);
  EXPECT_NE(again.out.find("Transport endpoint is not connected"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("jox-pak unmount " + m.Path("m")), std::string::npos) << again.out;
  EXPECT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Mount().exitCode, 0);
  EXPECT_EQ(m.Shell("cat m/default.cfg").out, Game()[2].data);
}

// kill -9 of the server while a tree is copied in: the pack holds the old
// entries and each new one whole, or not at all.
TEST(RealMount, AKillDuringACopyLeavesEveryEntryOldOrWhole) {
  RealMount m(Game());
  m.Shell("mkdir -p tree && for i in $(seq 40); do head -c $((i * 20000)) /dev/urandom > tree/f$i.bin; done");
  std::map<std::string, std::string> whole;
  for (const TestEntry& entry : Game()) whole[entry.name] = entry.data;
  for (int i = 1; i <= 40; ++i)
    whole["tree/f" + std::to_string(i) + ".bin"] = m.Dir().Get("tree/f" + std::to_string(i) + ".bin");
  int killedMidway = 0;
  for (const int delay : {1, 5, 20, 50, 100}) {
    m.Dir().Put("p.pak", BuildPack(Game()));
    ASSERT_EQ(m.Mount().exitCode, 0);
    const pid_t server = m.Server();
    ASSERT_GT(server, 0);
    m.Shell("(cp -r tree m/ >/dev/null 2>&1 &) ; sleep 0." + std::string(delay < 10 ? "00" : delay < 100 ? "0" : "") +
            std::to_string(delay));
    ::kill(server, SIGKILL);
    ASSERT_TRUE(RealMount::Eventually([&] { return RealMount::Ended(server); }));
    m.Shell("sleep 0.1; fusermount3 -u m || umount -l m");
    const auto files = jox_test::FilesIn(m.Pack());
    ASSERT_TRUE(files) << "killed after " << delay << " ms";
    for (const auto& [name, data] : *files) EXPECT_EQ(data, whole[name]) << name << ", killed after " << delay << " ms";
    if (files->size() > Game().size() && files->size() < whole.size()) ++killedMidway;
  }
  EXPECT_GT(killedMidway, 0);
}

// A full disk fails the write that meets it (ENOSPC); the entries the pack
// held stay byte for byte, and the file being written keeps at most what
// was written before. Needs a mount namespace of its own for a small tmpfs.
TEST(RealMount, AFullDiskFailsTheWriteAndLosesNothing) {
  RealMount m(Game());
  m.Shell("head -c 3000000 /dev/urandom > big.bin");
  const std::string pak = jox_test::kJoxPak;
  const std::string script =
      "mkdir disk && mount -t tmpfs -o size=2m tmpfs disk || exit 99; cp p.pak disk/t.pak && mkdir disk/m && " + pak +
      " mount disk/t.pak disk/m || exit 98; cp big.bin disk/m/big.bin; echo \"cp $?\"; " + pak +
      " unmount disk/m; cp disk/t.pak after.pak";
  const auto run = m.Shell("unshare -m sh -c " + jox_test::ShellQuote(script));
  if (run.exitCode == 99) GTEST_SKIP() << "no mount namespace here";
  EXPECT_NE(run.out.find("No space left on device"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("cp 1"), std::string::npos) << run.out;
  const auto files = jox_test::FilesIn(m.Dir().Get("after.pak"));
  ASSERT_TRUE(files) << run.out;
  ASSERT_GE(files->size(), Game().size());
  for (size_t i = 0; i < Game().size(); ++i) EXPECT_EQ((*files)[i].second, Game()[i].data) << Game()[i].name;
  const std::string big = m.Dir().Get("big.bin");
  for (size_t i = Game().size(); i < files->size(); ++i)
    EXPECT_EQ(big.compare(0, (*files)[i].second.size(), (*files)[i].second), 0) << "big.bin holds bytes nobody wrote";
}

// The detached mount keeps no folder busy but the pack's and its own: the
// folder it was started in (here a disk of its own) unmounts meanwhile.
TEST(RealMount, TheFolderItWasStartedInCanBeUnmountedMeanwhile) {
  RealMount m(Game());
  const std::string pak = jox_test::kJoxPak;
  const std::string script = "mkdir disk && mount -t tmpfs tmpfs disk || exit 99; cd disk && " + pak +
                             " mount ../p.pak ../m || exit 98; cd .. && umount disk; echo \"umount $?\"; " + pak +
                             " unmount m; umount disk 2>/dev/null";
  const auto run = m.Shell("unshare -m sh -c " + jox_test::ShellQuote(script));
  if (run.exitCode == 99) GTEST_SKIP() << "no mount namespace here";
  EXPECT_NE(run.out.find("umount 0"), std::string::npos) << run.out;
}

// Files made for writing only take their bytes past the kernel's cache;
// readers of the file meanwhile still see every byte written, and a file
// made for reading and writing can still be mapped and written through the
// map, as programs that build files in place (databases, linkers) do.
TEST(RealMount, FilesBeingWrittenReadBackAndMapAsOnAnyFileSystem) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  m.Dir().Put("t.py",
              "import mmap, os\n"
              "w = os.open('m/log.txt', os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)\n"
              "os.write(w, b'first\\n')\n"
              "r = os.open('m/log.txt', os.O_RDONLY)\n"
              "seen = [os.pread(r, 100, 0)]\n"
              "os.write(w, b'second\\n')\n"
              "seen.append(os.pread(r, 100, 0))\n"
              "os.close(w); os.close(r)\n"
              "f = os.open('m/mapped.bin', os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o644)\n"
              "os.ftruncate(f, 8192)\n"
              "with mmap.mmap(f, 8192) as map:\n"
              "    map[0:5] = b'hello'; map[8187:8192] = b'world'; map.flush()\n"
              "os.close(f)\n"
              "print(seen)\n");
  const auto run = m.Shell("python3 t.py");
  EXPECT_EQ(run.out, "[b'first\\n', b'first\\nsecond\\n']\n");
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  std::map<std::string, std::string> held(files->begin(), files->end());
  EXPECT_EQ(held["log.txt"], "first\nsecond\n");
  const std::string& mapped = held["mapped.bin"];
  EXPECT_TRUE(mapped == "hello" + std::string(8182, '\0') + "world")
      << mapped.size() << " bytes: " << mapped.substr(0, 5) << "..." << mapped.substr(mapped.size() - std::min<size_t>(5, mapped.size()));
}

// Between requests the mount sleeps: an idle one takes no processor time.
TEST(RealMount, AnIdleMountTakesNoProcessorTime) {
  RealMount m(Game());
  ASSERT_EQ(m.Mount().exitCode, 0);
  const pid_t server = m.Server();
  ASSERT_GT(server, 0);
  const auto ticks = [&] {
    const std::string stat = jox_test::ReadFileBytes("/proc/" + std::to_string(server) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long used = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) used += std::stol(field);  // user and system time
    return used;
  };
  m.Shell("cat m/maps/e1m1.bsp m/default.cfg > /dev/null && ls -lR m > /dev/null");
  const long before = ticks();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // A loop that never slept would have taken about the whole second.
  EXPECT_LE(ticks() - before, ::sysconf(_SC_CLK_TCK) / 10);
  EXPECT_EQ(m.Unmount().exitCode, 0);
}

TEST(FuseUnavailable, SaysWhatIsMissing) {
  EXPECT_NE(pack_mount::FuseUnavailable("/nonexistent/fuse", true, "/usr/bin").find("there is no /nonexistent/fuse"),
            std::string::npos);
  EXPECT_NE(pack_mount::FuseUnavailable("/dev/fuse", false, "/nonexistent").find("fusermount3"), std::string::npos);
  EXPECT_EQ(pack_mount::FuseUnavailable("/dev/fuse", true, "/nonexistent"), "");
}

}  // namespace
