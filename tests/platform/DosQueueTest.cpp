// The named semaphores and queues of one user's processes: the private
// folder they live in, a semaphore owned across processes, and queue
// elements in order, from the right writers, with a close that ends a
// waiting read.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/system/DosMutexSem.h"
#include "platform/system/DosQueue.h"
#include "platform/testing/TempDir.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/ProgramFolder.h"

namespace {

constexpr const char* kQueue = "\\QUEUES\\TEST\\QUEUE";
constexpr const char* kMutex = "\\SEM32\\TEST01";

// A runtime folder is taken only if it is an absolute path to a real folder that is closed to
// others. Anything else leads to a fallback below TMPDIR, which must pass the same kind of check.
TEST(RuntimeFolderTest, OnlyAFolderOfTheUsersOwnThatOthersCannotEnter) {
  TempDir root;
  const std::string open = root.file("open"), priv = root.file("private"), link = root.file("link");
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  // Set apart from mkdir because the umask would strip bits from the mode given there.
  ASSERT_EQ(chmod(open.c_str(), 0733), 0);
  ASSERT_EQ(mkdir(priv.c_str(), 0700), 0);
  ASSERT_EQ(symlink(priv.c_str(), link.c_str()), 0);
  ScopedEnvironment temporary("TMPDIR", root.path().c_str());
  // The fallback's name carries the effective user id, so users sharing one temporary folder do
  // not meet in it.
  const std::string fallback = root.file("velmora-" + std::to_string(geteuid()));
  struct Case {
    const char* runtime;
    std::string chosen;
  };
  // The link leads to the very folder that the first case accepts, and is still refused for being
  // a link.
  const Case cases[] = {{priv.c_str(), priv}, {open.c_str(), fallback}, {link.c_str(), fallback},
                        {"relative", fallback}, {nullptr, fallback}};
  for (const Case& c : cases) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
    std::string folder;
    EXPECT_EQ(privateRuntimeFolder(folder), 0u) << (c.runtime ? c.runtime : "unset");
    EXPECT_EQ(folder, c.chosen) << (c.runtime ? c.runtime : "unset");
  }
  struct stat status {};
  // The fallback did not exist before the loop; the first case that needed it made it, with access
  // for the owner only.
  ASSERT_EQ(stat(fallback.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // A fallback folder open to others is never used.
  ASSERT_EQ(chmod(fallback.c_str(), 0755), 0);
  ScopedEnvironment unset("XDG_RUNTIME_DIR", nullptr);
  std::string folder;
  EXPECT_EQ(privateRuntimeFolder(folder), ERROR_ACCESS_DENIED);
  std::string path;
  // The path of an object depends on the folder, so the folder's refusal is passed on.
  EXPECT_EQ(runtimeObjectPath("\\SEM32\\VELMORA01", ".lock", path), ERROR_ACCESS_DENIED);
  // The fallback is still open to others here, yet the answer is ERROR_INVALID_NAME: the name is
  // judged before the folder. Parent steps, slashes and names with nothing in them are refused.
  for (const char* bad : {"\\..\\x", "\\a/b", "", "\\\\"})
    EXPECT_EQ(runtimeObjectPath(bad, ".lock", path), ERROR_INVALID_NAME) << bad;
}

TEST(DosMutexSemTest, OneProcessOwnsItUntilItEnds) {
  HMTX first = 0;
  ASSERT_EQ(DosCreateMutexSem(kMutex, &first, 0, false), 0u);
  HMTX again = 0;
  // The name is already in use even for the process that made it.
  EXPECT_EQ(DosCreateMutexSem(kMutex, &again, 0, false), ERROR_DUPLICATE_NAME);
  // Creating the semaphore without initial ownership means that there is nothing to release yet.
  EXPECT_EQ(DosReleaseMutexSem(first), ERROR_NOT_OWNER);
  ASSERT_EQ(DosRequestMutexSem(first, SEM_IMMEDIATE_RETURN), 0u);
  // Another process finds it owned, and owns it once this one lets go.
  const auto otherProcessRequest = [] {
    // The child's exit code carries the outcome: 0 for owned, 1 for not opened, 2 for owned by
    // someone else, 3 for any other error. It never releases the semaphore, so ownership ends with
    // the process.
    return inChild([] {
      HMTX handle = 0;
      if (DosOpenMutexSem(kMutex, &handle) != 0) return 1;
      const uint32_t rc = DosRequestMutexSem(handle, SEM_IMMEDIATE_RETURN);
      return rc == 0 ? 0 : rc == ERROR_TIMEOUT ? 2 : 3;
    });
  };
  EXPECT_EQ(otherProcessRequest(), 2);
  EXPECT_EQ(DosReleaseMutexSem(first), 0u);
  EXPECT_EQ(otherProcessRequest(), 0);
  // The owner's end lets go as well.
  EXPECT_EQ(inChild([] {
              HMTX handle = 0;
              return DosOpenMutexSem(kMutex, &handle) == 0 && DosRequestMutexSem(handle, SEM_INDEFINITE_WAIT) == 0
                         ? 0
                         : 1;
            }),
            0);
  // An immediate request succeeds only if the child's end has already freed the semaphore.
  EXPECT_EQ(DosRequestMutexSem(first, SEM_IMMEDIATE_RETURN), 0u);
  EXPECT_EQ(DosCloseMutexSem(first), 0u);
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\NONE", &again), ERROR_SEM_NOT_FOUND);
}

class DosQueueTest : public ::testing::Test {
protected:
  // Sends one element through a handle of its own. The queue must exist and belong to this
  // process, since the owner reported by the open is compared with its process id.
  static void write(uint32_t request, const std::string& data) {
    HQUEUE handle = 0;
    uint32_t owner = 0;
    ASSERT_EQ(DosOpenQueue(&owner, &handle, kQueue), 0u);
    EXPECT_EQ(owner, uint32_t(getpid()));
    EXPECT_EQ(DosWriteQueue(handle, request, uint32_t(data.size()), data.data(), 0), 0u);
    EXPECT_EQ(DosWriteQueue(handle, request, 1, "x", 0), ERROR_BROKEN_PIPE) << "one element a handle";
    EXPECT_EQ(DosCloseQueue(handle), 0u);
  }
};

TEST_F(DosQueueTest, ElementsArriveInOrderFromTheUsersOwnWriters) {
  HQUEUE queue = 0;
  uint32_t owner = 0;
  HQUEUE writer = 0;
  // Opening does not create: the name is unknown until an owner makes the queue.
  EXPECT_EQ(DosOpenQueue(&owner, &writer, kQueue), ERROR_QUE_NAME_NOT_EXIST);
  ASSERT_EQ(DosCreateQueue(&queue, QUE_FIFO, kQueue), 0u);
  std::string path;
  ASSERT_EQ(runtimeObjectPath(kQueue, ".socket", path), 0u);
  struct stat status {};
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Written before the first read, from this process and from another.
  write(7, "first");
  EXPECT_EQ(inChild([] {
              HQUEUE handle = 0;
              uint32_t pid = 0;
              return DosOpenQueue(&pid, &handle, kQueue) == 0 && DosWriteQueue(handle, 8, 6, "second", 0) == 0 ? 0 : 1;
            }),
            0);
  // Sent like the others; the text only marks the element that the reading loop below will
  // attribute to another user.
  write(9, "another user's");
  ASSERT_EQ(DosOpenQueue(&owner, &writer, kQueue), 0u);
  // These bytes bypass the element format, so the read has to report them as ERROR_INVALID_DATA
  // and go on with the next element afterwards.
  EXPECT_EQ(writeQueueBytesForTesting(writer, "abc"), 0u);
  EXPECT_EQ(DosCloseQueue(writer), 0u);
  write(10, std::string(40, 'L'));

  struct Expected {
    bool otherUser;
    uint32_t rc;
    uint32_t request;
    uint32_t length;
    std::string data;
  };
  // One entry for each write above, in the same order. The last shows the limit of 32: the length
  // still says 40, but only 32 + 1 = 33 bytes arrive, so a reader can tell that the element was
  // too long.
  const Expected expected[] = {{false, 0, 7, 5, "first"},
                               {false, 0, 8, 6, "second"},
                               {true, ERROR_ACCESS_DENIED, 0, 0, ""},
                               {false, ERROR_INVALID_DATA, 0, 0, ""},
                               {false, 0, 10, 40, std::string(33, 'L')}};
  for (const Expected& e : expected) {
    // Set just before the read it is meant for, because the user id is checked when an element is
    // read, not when it is written.
    if (e.otherUser) fakeNextQueueWriterForTesting(int64_t(geteuid()) + 1);
    REQUESTDATA request{};
    uint32_t length = 0;
    std::string data;
    EXPECT_EQ(DosReadQueue(queue, &request, &length, data, 32), e.rc) << e.data;
    // A refused element is used up all the same; its request, length and data are not looked at.
    if (e.rc != 0) continue;
    EXPECT_EQ(request.ulData, e.request);
    EXPECT_EQ(length, e.length);
    EXPECT_EQ(data, e.data) << "at most the limit and one byte more";
  }

  // The queue runs: no other owner can make it (its probe is an empty
  // element, read and dropped like any broken one).
  HQUEUE second = 0;
  EXPECT_EQ(DosCreateQueue(&second, QUE_FIFO, kQueue), ERROR_QUE_DUPLICATE);
  {
    REQUESTDATA request{};
    uint32_t length = 0;
    std::string data;
    EXPECT_EQ(DosReadQueue(queue, &request, &length, data, 32), ERROR_INVALID_DATA);
  }

  // A close from another thread ends a waiting read; the socket goes.
  uint32_t waited = 0;
  std::thread reader([&] {
    REQUESTDATA request{};
    uint32_t length = 0;
    std::string data;
    waited = DosReadQueue(queue, &request, &length, data, 32);
  });
  // The close may come before the reader has begun to wait or while it waits. Both must end in the
  // same code, so the test needs no delay.
  EXPECT_EQ(DosCloseQueue(queue), 0u);
  // Only after the join may the result be read here.
  reader.join();
  EXPECT_EQ(waited, ERROR_QUE_INVALID_HANDLE);
  EXPECT_NE(lstat(path.c_str(), &status), 0);
}

TEST_F(DosQueueTest, TheSocketOfAnOwnerThatEndedIsReplacedAndAStrangeFileIsNot) {
  // An owner that ended without closing leaves its socket behind.
  ASSERT_EQ(inChild([] {
              HQUEUE queue = 0;
              return DosCreateQueue(&queue, QUE_FIFO, kQueue) == 0 ? 0 : 1;
            }),
            0);
  std::string path;
  ASSERT_EQ(runtimeObjectPath(kQueue, ".socket", path), 0u);
  ASSERT_TRUE(pathExists(path));
  HQUEUE handle = 0;
  uint32_t owner = 0;
  // The socket file is there but nobody listens, which counts as no queue at all rather than as an
  // error of its own.
  EXPECT_EQ(DosOpenQueue(&owner, &handle, kQueue), ERROR_QUE_NAME_NOT_EXIST);
  HQUEUE queue = 0;
  // Creating finds no owner behind the socket and takes its place, where a live owner would give
  // ERROR_QUE_DUPLICATE.
  ASSERT_EQ(DosCreateQueue(&queue, QUE_FIFO, kQueue), 0u);
  write(1, "x");
  EXPECT_EQ(DosCloseQueue(queue), 0u);
  // A plain file in its place is left alone.
  ASSERT_EQ(symlink("/etc/passwd", path.c_str()), 0);
  // What lies at the path is a link, not a socket, so neither call may follow, use or replace it.
  EXPECT_EQ(DosCreateQueue(&queue, QUE_FIFO, kQueue), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosOpenQueue(&owner, &handle, kQueue), ERROR_ACCESS_DENIED);
  // Removes the link itself, not the file it leads to.
  unlink(path.c_str());
}

}  // namespace
