/*
 * The observer appends to a public vector in the order of dispatch, so a test adds it to a
 * picture, runs one command, removes it, and then compares the ids or events.
 */
#pragma once
// Records every notification a picture sends: its id and event data.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/INotifier.h"

class Recorder : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    events.emplace_back(event.notificationId(), event.eventData().value());
    return *this;
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.first);
    return out;
  }
  std::vector<std::pair<std::string, uintptr_t>> events;
};
