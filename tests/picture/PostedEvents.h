#pragma once
// Saving and opening a picture with the events it posts recorded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/Picture.h"

// The codes of the events a picture posts ("NotifyPostEvent").
class Posts : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (std::string(event.notificationId()) == "NotifyPostEvent") codes.push_back(uint32_t(event.eventData().value()));
    return *this;
  }
  std::vector<uint32_t> codes;
};

inline std::vector<uint32_t> saveAs(Picture& p, const std::string& path) {
  Posts posts;
  p.addObserver(posts);
  p.saveAs(IString(path.c_str()));
  p.removeObserver(posts);
  return posts.codes;
}

// The picture made from the file and loaded.
inline std::unique_ptr<Picture> opened(const std::string& path, std::vector<uint32_t>& codes) {
  auto p = std::make_unique<Picture>(path.c_str(), 120, kColorMode8, false);
  Posts posts;
  p->addObserver(posts);
  p->load();
  p->removeObserver(posts);
  codes = posts.codes;
  return p;
}
