/*
 * Links observers and notifiers in both directions, so that whichever is destroyed first takes
 * itself off the other's list. The two lists have separate locks, taken one after the other and
 * never nested, so there is no lock order to keep. The notifier's list decides who is called.
 */
#include "platform/base/INotifier.h"

#include <algorithm>
#include <cstring>

bool INotificationEvent::is(INotificationId id) const {
  // Ids match by pointer or by text, since equal literals may have different addresses; null
  // matches only null.
  return id_ == id || (id_ && id && std::strcmp(id_, id) == 0);
}

IObserver::~IObserver() {
  std::vector<INotifier*> notifiers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The list is moved out first because removeObserver() takes this same lock, which is not
    // recursive.
    notifiers.swap(notifiers_);
  }
  for (INotifier* n : notifiers) n->removeObserver(*this);
}

IObserver& IObserver::handleNotificationsFor(INotifier& notifier) {
  notifier.addObserver(*this);
  return *this;
}

IObserver& IObserver::stopHandlingNotificationsFor(INotifier& notifier) {
  notifier.removeObserver(*this);
  return *this;
}

INotifier::~INotifier() { removeAllObservers(); }

INotifier& INotifier::addObserver(IObserver& observer) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A second attach is ignored, so one removal is enough to detach.
    if (std::find(observers_.begin(), observers_.end(), &observer) != observers_.end()) return *this;
    observers_.push_back(&observer);
  }
  std::lock_guard<std::mutex> guard(observer.lock_);
  observer.notifiers_.push_back(this);
  return *this;
}

INotifier& INotifier::removeObserver(IObserver& observer) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = std::find(observers_.begin(), observers_.end(), &observer);
    if (it == observers_.end()) return *this;
    observers_.erase(it);
  }
  std::lock_guard<std::mutex> guard(observer.lock_);
  auto& list = observer.notifiers_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  return *this;
}

INotifier& INotifier::removeAllObservers() {
  std::vector<IObserver*> observers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    observers = observers_;
  }
  for (IObserver* o : observers) removeObserver(*o);
  return *this;
}

std::size_t INotifier::observerCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return observers_.size();
}

bool INotifier::isAttached(IObserver* observer) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}

INotifier& INotifier::notifyObservers(const INotificationEvent& event) {
  std::vector<IObserver*> observers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    observers = observers_;
  }
  // Observers run without the lock, so they may attach and detach. isAttached() is asked before
  // each call, since an earlier observer may have detached a later one.
  for (IObserver* o : observers)
    if (isAttached(o)) o->dispatchNotificationEvent(event);
  return *this;
}

INotifier& INotifier::notifyObservers(INotificationId id, const IEventData& data) {
  return notifyObservers(INotificationEvent(id, *this, data));
}
