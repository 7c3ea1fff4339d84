/*
 * Checks how a folder watch answers whether a name is still there. The folder is changed after
 * watch(), update() takes in the notifications, and presenceOf() then answers from what was
 * reported. When the watch cannot be relied on, the answer is unknown rather than a guess.
 */
#include "platform/system/FolderWatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"

using Presence = FolderWatch::Presence;

TEST(FolderWatch, NamesThatLeaveAndComeBackWhileWatched) {
  TempDir dir;
  dir.write("kept", "1");
  dir.write("removed", "1");
  dir.write("renamed", "1");
  dir.write("back", "1");
  FolderWatch watch;
  ASSERT_TRUE(watch.watch(dir.path()));
  ASSERT_EQ(::unlink(dir.file("removed").c_str()), 0);
  ASSERT_EQ(std::rename(dir.file("renamed").c_str(), dir.file("new name").c_str()), 0);
  // The name leaves and returns before a single update, so the reports must be applied in order
  // for the later one to win.
  ASSERT_EQ(::unlink(dir.file("back").c_str()), 0);
  dir.write("back", "2");
  // Nothing is known before the notifications are taken in.
  EXPECT_EQ(watch.presenceOf("removed"), Presence::present);
  watch.update();
  struct Case {
    const char* name;
    Presence presence;
  };
  for (const Case& c : {Case{"kept", Presence::present}, Case{"removed", Presence::gone}, Case{"renamed", Presence::gone},
                        Case{"new name", Presence::present}, Case{"back", Presence::present}})
    EXPECT_EQ(watch.presenceOf(c.name), c.presence) << c.name;
}

TEST(FolderWatch, AnswersUnknownWithoutAReliableWatch) {
  TempDir dir;
  FolderWatch unwatched;
  EXPECT_EQ(unwatched.presenceOf("any"), Presence::unknown);

  FolderWatch missing;
  // A failed watch() leaves the object usable, and its answers stay unknown.
  EXPECT_FALSE(missing.watch(dir.file("no such folder")));
  EXPECT_EQ(missing.presenceOf("any"), Presence::unknown);

  // A folder that moves away takes its names with it: no answer is sure.
  ASSERT_EQ(::mkdir(dir.file("moved").c_str(), 0755), 0);
  dir.write("moved/a", "1");
  FolderWatch moving;
  ASSERT_TRUE(moving.watch(dir.file("moved")));
  ASSERT_EQ(std::rename(dir.file("moved").c_str(), dir.file("elsewhere").c_str()), 0);
  moving.update();
  EXPECT_EQ(moving.presenceOf("a"), Presence::unknown);

  // A new watch starts afresh and ignores what the old folder reported.
  ASSERT_TRUE(moving.watch(dir.path()));
  moving.update();
  // This folder never held an "a": present means only that no departure was reported. The answer
  // also shows that the unknown state of the moved folder is gone.
  EXPECT_EQ(moving.presenceOf("a"), Presence::present);
}
