#pragma once
// The framework's notifier and observer. A notifier calls its observers
// synchronously, on the thread that notifies, in the order they were
// attached. An observer attached to several notifiers tells them apart by
// the event's notifier.
//
// Threads: attaching and detaching take the notifier's lock; a notification
// walks a copy of the list and skips observers detached meanwhile. Whoever
// destroys an observer must make sure no other thread is notifying it (the
// program keeps its windows disabled while a job thread runs).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class INotifier;

// A 32-bit value or a pointer that travels with a notification.
class IEventData {
public:
  IEventData() = default;
  IEventData(uint32_t value) : value_(value) {}
  IEventData(const void* pointer) : value_(reinterpret_cast<uintptr_t>(pointer)) {}
  uint32_t asUnsignedLong() const { return static_cast<uint32_t>(value_); }
  void* asPointer() const { return reinterpret_cast<void*>(value_); }
  uintptr_t value() const { return value_; }

private:
  uintptr_t value_ = 0;
};

using INotificationId = const char*;

class INotificationEvent {
public:
  INotificationEvent(INotificationId id, INotifier& notifier, const IEventData& data = IEventData())
      : id_(id), notifier_(&notifier), data_(data) {}
  INotificationId notificationId() const { return id_; }
  INotifier& notifier() const { return *notifier_; }
  const IEventData& eventData() const { return data_; }
  bool is(INotificationId id) const;

private:
  INotificationId id_;
  INotifier* notifier_;
  IEventData data_;
};

class IObserver {
public:
  virtual ~IObserver();
  virtual IObserver& dispatchNotificationEvent(const INotificationEvent& event) = 0;

  IObserver& handleNotificationsFor(INotifier& notifier);
  IObserver& stopHandlingNotificationsFor(INotifier& notifier);

private:
  friend class INotifier;
  std::mutex lock_;
  std::vector<INotifier*> notifiers_;
};

class INotifier {
public:
  INotifier() = default;
  INotifier(const INotifier&) = delete;
  INotifier& operator=(const INotifier&) = delete;
  virtual ~INotifier();

  INotifier& addObserver(IObserver& observer);
  INotifier& removeObserver(IObserver& observer);
  INotifier& removeAllObservers();
  std::size_t observerCount() const;

  INotifier& notifyObservers(const INotificationEvent& event);
  INotifier& notifyObservers(INotificationId id, const IEventData& data = IEventData());

private:
  bool isAttached(IObserver* observer) const;
  mutable std::mutex lock_;
  std::vector<IObserver*> observers_;
};
