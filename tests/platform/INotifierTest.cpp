/*
 * Checks how a notifier passes events to its observers. Recorders attach themselves to a notifier
 * and write what they receive into a shared log, whose order shows who ran when. Delivery is
 * synchronous, on the thread that calls notifyObservers. An observer may detach itself while it is
 * being called, and it detaches when destroyed.
 */
#include "platform/base/INotifier.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {
struct Recorder : IObserver {
  Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    log.push_back(name + ":" + event.notificationId() + ":" + std::to_string(event.eventData().asUnsignedLong()));
    // Detaching here changes the notifier's observers while it is still going through them; those
    // that follow must still be called.
    if (detachOnCall) stopHandlingNotificationsFor(event.notifier());
    return *this;
  }
  std::vector<std::string>& log;
  std::string name;
  bool detachOnCall = false;
};
}  // namespace

TEST(INotifier, ObserversRunInAttachmentOrderOnTheNotifyingThread) {
  std::vector<std::string> log;
  INotifier notifier;
  Recorder a(log, "a"), b(log, "b");
  a.handleNotificationsFor(notifier);
  b.handleNotificationsFor(notifier);
  a.handleNotificationsFor(notifier);  // attaching twice changes nothing
  // The value packs two 16-bit halves, 3 * 65536 + 1 = 196609, and has to arrive whole. The log is
  // read only after the join.
  std::thread worker([&] { notifier.notifyObservers("NotifyDraw", IEventData(uint32_t{(3u << 16) | 1u})); });
  worker.join();
  EXPECT_EQ(log, (std::vector<std::string>{"a:NotifyDraw:196609", "b:NotifyDraw:196609"}));
}

TEST(INotifier, DetachingDuringANotificationAndOnDestruction) {
  std::vector<std::string> log;
  INotifier notifier;
  Recorder a(log, "a");
  a.detachOnCall = true;
  a.handleNotificationsFor(notifier);
  {
    Recorder b(log, "b");
    b.handleNotificationsFor(notifier);
    notifier.notifyObservers("first");
    // Only b is left, since a detached itself during the call; the end of this block destroys b
    // and brings the count to 0.
    EXPECT_EQ(notifier.observerCount(), 1u);
  }
  EXPECT_EQ(notifier.observerCount(), 0u);
  notifier.notifyObservers("second");
  EXPECT_EQ(log, (std::vector<std::string>{"a:first:0", "b:first:0"}));
}
