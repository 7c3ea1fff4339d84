// Starting an outside program and the notice of its end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/ProgramStart.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/WinMessage.h"

namespace {

// Gives a test its own window, which receives the end notice, and its own folder for scripts. A
// test starts a script with WinStartApp on hwnd and then takes the notice from the queue.
class ProgramStartTest : public UiTest {
protected:
  // An executable shell script in the temporary folder.
  std::string script(const std::string& name, const std::string& body) {
    const std::string path = dir.write(name, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(path.c_str(), 0700), 0);
    return path;
  }
  // Waits for the end notice to the window, through its queue.
  QMSG endNotice() {
    // First and last message are the same, so only the end notice is taken and other messages stay
    // queued.
    QMSG message;
    EXPECT_TRUE(WinGetMsg(hab, &message, hwnd, WM_APPTERMINATENOTIFY, WM_APPTERMINATENOTIFY));
    return message;
  }

  static inline const HAB hab = WinQueryAnchorBlock();
  // Members are initialized in the order they are declared, so the application exists before the
  // window below is built. The comma expression only gives the call a place in that order.
  bool applicationMade_ = (ensureApplication(), true);
  ICanvas window{10, nullptr, nullptr, IRectangle(0, 0, 50, 50)};
  HWND hwnd = window.handle().asUnsigned();
  TempDir dir;
};

TEST_F(ProgramStartTest, RunsInItsFolderWithTheArgumentsAsTheyAreAndPostsItsExitCode) {
  const std::string work = dir.file("work");
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  // A descriptor the program must not inherit, though not close-on-exec.
  const int held = open(dir.path().c_str(), O_RDONLY);
  // Descriptors 0 to 2 are the standard streams, which the program has in any case, so the script
  // could prove nothing with one of them.
  ASSERT_GE(held, 3);
  // The script writes to a relative path, so where the file turns up also shows the start folder.
  // $$ is the shell's own process id, so it looks through its own open descriptors.
  const std::string program = script("prog", "pwd > out\nfor a in \"$@\"; do echo \"[$a]\" >> out; done\n"
                                             "if [ -e /proc/$$/fd/" + std::to_string(held) +
                                                 " ]; then echo held >> out; fi\nexit 7\n");
  // A shell reading these would split the first, create a file for the second and run a command
  // for the third.
  const char* arguments[] = {"two words", "$(touch hacked)", ";id", nullptr};

  const uint32_t id = WinStartApp(hwnd, program.c_str(), arguments, work.c_str());
  // Closed only after the start, since the descriptor must be open while the program is being
  // made.
  close(held);
  ASSERT_NE(id, 0u);
  const QMSG notice = endNotice();
  EXPECT_EQ(notice.mp1, MPARAM{id});
  EXPECT_EQ(notice.mp2, MPARAM{7});
  EXPECT_EQ(fileBytes(work + "/out"), work + "\n[two words]\n[$(touch hacked)]\n[;id]\n");
  EXPECT_FALSE(pathExists(work + "/hacked"));
}

TEST_F(ProgramStartTest, AProgramKilledBySignalEndsWith128PlusTheSignal) {
  const uint32_t id = WinStartApp(hwnd, script("killed", "kill -9 $$\n").c_str(), nullptr, nullptr);
  ASSERT_NE(id, 0u);
  // The script kills its own shell, so there is no exit code and the notice carries 128 + 9 = 137.
  EXPECT_EQ(endNotice().mp2, MPARAM{128 + 9});
}

TEST_F(ProgramStartTest, WhatCannotBeStartedAnswersZeroWithTheReason) {
  const std::string program = script("prog", "exit 0\n");
  struct Case {
    std::string program;
    std::string folder;
    int error;
  } cases[] = {
      {"prog", "", EINVAL},                        // not an absolute path
      {dir.file("missing"), "", ENOENT},            // no such program
      {program, dir.file("no folder"), ENOENT},     // no such start folder
      {dir.write("plain", "exit 0\n"), "", EACCES},  // not executable
  };
  for (const Case& c : cases) {
    int error = 0;
    // An empty folder in the table stands for a null argument, meaning that no start folder is
    // given.
    EXPECT_EQ(WinStartApp(hwnd, c.program.c_str(), nullptr, c.folder.empty() ? nullptr : c.folder.c_str(), &error), 0u)
        << c.program;
    EXPECT_EQ(error, c.error) << c.program;
  }
}

}  // namespace
