#pragma once
// The fixture of the image dialogs' tests: pools, the language resource
// library and a message-box recorder (PictureTest), small pictures, an
// owner frame, and a recorder of the handlers' attachments, detachments and
// destructions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../picture/PictureFixture.h"
#include "imagestore/LookupTable.h"
#include "platform/base/IException.h"
#include "platform/gfx/Gpi.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"

// What happened to handlers and windows, in order, while it lives.
class HandlerRecorder {
public:
  struct Entry {
    HandlerTraceEvent event;
    const IHandler* handler;
    const IWindow* window;
    uint32_t windowId;
  };
  HandlerRecorder() {
    current() = this;
    setHandlerTraceForTesting(&record);
  }
  ~HandlerRecorder() {
    setHandlerTraceForTesting(nullptr);
    current() = nullptr;
  }
  HandlerRecorder(const HandlerRecorder&) = delete;
  HandlerRecorder& operator=(const HandlerRecorder&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }
  // The live window of that id that a handler was attached to last.
  IWindow* attachedWindow(uint32_t id) const {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
      if (e->event == HandlerTraceEvent::attached && e->windowId == id) return const_cast<IWindow*>(e->window);
    return nullptr;
  }

private:
  static HandlerRecorder*& current() {
    static HandlerRecorder* recorder = nullptr;
    return recorder;
  }
  static void record(HandlerTraceEvent event, const IHandler* handler, const IWindow* window) {
    if (HandlerRecorder* r = current()) r->entries_.push_back({event, handler, window, window ? window->id() : 0});
  }
  std::vector<Entry> entries_;
};

class DialogTest : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    owner_ = std::make_unique<IFrameWindow>("Main", 1, nullptr);
    owner_->moveSizeTo(IRectangle(100, 80, 901, 681));
  }
  void TearDown() override {
    owner_.reset();
    PictureTest::TearDown();
  }

  // A w x h picture of distinct opaque colours; with `selected`, its left
  // half floats as the selection.
  static std::unique_ptr<Picture> picture(int32_t w, int32_t h, bool selected = false) {
    auto p = std::make_unique<Picture>(ISize(w, h), 72, kColorMode8, false);
    Sheet& sheet = *p->currentSheet();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        sheet.setPixel(IPoint(x, y), rgba(uint32_t(x * 255 / w), uint32_t(y * 255 / h), 160, 255));
    if (selected) {
      p->setSelectionFloating(true);
      for (int32_t y = 0; y < h; ++y) p->setMaskLine(0, w / 2 - 1, y, 255);
      p->setSelectionBounds(IPoint(0, 0), IPoint(w / 2, h));
    }
    p->setModified(false);
    return p;
  }

  std::unique_ptr<IFrameWindow> owner_;
};

// The names that handlers appended to the exceptions reported while `act`
// ran with the system call `failingCall` failing.
inline std::vector<std::string> reportedWhileFailing(const char* failingCall, const std::function<void()>& act) {
  static std::vector<std::string>* sink = nullptr;
  std::vector<std::string> names;
  sink = &names;
  HandlerExceptionReporter previous = handlerExceptionReporter();
  setHandlerExceptionReporter([](IException& e) { sink->push_back(e.text(e.textCount() - 1)); });
  setGpiFailureForTesting(failingCall);
  act();
  setGpiFailureForTesting(nullptr);
  setHandlerExceptionReporter(previous);
  sink = nullptr;
  return names;
}

// The raw pixel words (alpha << 24 | red << 16 | green << 8 | blue) of a
// sheet, rows from y = 0.
inline std::vector<uint32_t> pixelWords(const Sheet& sheet) {
  std::vector<uint32_t> words;
  for (int32_t y = 0; y < int32_t(sheet.height()); ++y)
    for (int32_t x = 0; x < int32_t(sheet.width()); ++x) words.push_back(sheet.getPixelValue(IPoint(x, y)));
  return words;
}

// The 256 entries of a table, and those of the identity.
inline std::vector<int> entries(const LookupTable& table) {
  return std::vector<int>(table.entries(), table.entries() + 256);
}
inline std::vector<int> identity() {
  std::vector<int> v(256);
  for (int i = 0; i < 256; ++i) v[std::size_t(i)] = i;
  return v;
}

// Blue, green and red of a 24-bit bitmap at (x, y) as a word.
inline uint32_t wordAt(const Bitmap& bitmap, int32_t x, int32_t y) {
  const unsigned char* b = bitmap.bits() + std::size_t(y) * bitmap.stride() + 3 * std::size_t(x);
  return uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}
