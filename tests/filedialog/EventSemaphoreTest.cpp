/*
 * Checks that EventSemaphore works as a flag that resets itself: posts do not add up, one
 * successful wait consumes them, and a wait of -1 blocks until another thread posts.
 */
#include "filedialog/EventSemaphore.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

TEST(EventSemaphore, PostsAreNotCountedAndAWaitConsumesThem) {
  EventSemaphore semaphore;
  EXPECT_FALSE(semaphore.wait(0));  // reset after construction
  semaphore.post();
  semaphore.post();
  EXPECT_TRUE(semaphore.wait(0));
  EXPECT_FALSE(semaphore.wait(0));

  semaphore.reset();
  semaphore.reset();
  EXPECT_FALSE(semaphore.wait(0));
  semaphore.post();
  semaphore.reset();
  EXPECT_FALSE(semaphore.wait(0));
}

TEST(EventSemaphore, AWaiterOnAnotherThreadSeesThePost) {
  EventSemaphore request;
  EventSemaphore answer;
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    woke = request.wait(-1);
    answer.post();
  });
  request.post();
  EXPECT_TRUE(answer.wait(-1));
  waiter.join();
  EXPECT_TRUE(woke);
  // The waiter's successful wait consumed the post, so request is found reset here.
  EXPECT_FALSE(request.wait(0));
}

TEST(EventSemaphore, ATimedWaitEndsWithoutAPost) {
  EventSemaphore semaphore;
  EXPECT_FALSE(semaphore.wait(5));
  std::thread poster([&] { semaphore.post(); });
  // Joining first puts the post before the wait, whatever the thread timing.
  poster.join();
  EXPECT_TRUE(semaphore.wait(5));
}
