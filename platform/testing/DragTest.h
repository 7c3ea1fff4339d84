#pragma once
// Drag and drop in window tests: synthetic drags onto a window, sent as
// Qt's drag manager sends them, and a catcher for drags the program
// starts, which records what they carry instead of running them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/IPoint.h"
#include "platform/base/IString.h"
#include "platform/ui/IDMItem.h"

class IWindow;

// Whether a drop is possible where the pointer is, and with which operation.
struct DropAnswer {
  bool accepted = false;
  IDM::Operation operation = IDM::noOperation;
};

class SyntheticDrag {
public:
  // `urls` as a drag source gives them ("file:///tmp/a.bmp"); `operations`
  // the IDM::Operation bits it allows, the first of move, copy and link
  // proposed.
  SyntheticDrag(IWindow& target, const std::vector<IString>& urls,
                uint32_t operations = IDM::copy | IDM::move | IDM::link);
  ~SyntheticDrag();
  // Window points in lower-left coordinates.
  DropAnswer enter(const IPoint& at);
  DropAnswer move(const IPoint& at);
  void leave();
  DropAnswer drop(const IPoint& at);

private:
  struct State;
  std::unique_ptr<State> state_;
};

class DragCatcher {
public:
  // Every drag started while it lives ends at once with `answer` (none: the
  // target refused).
  explicit DragCatcher(IDM::Operation answer);
  ~DragCatcher();
  std::size_t count() const { return count_; }
  // What the last drag carried: its files' local paths, the operations it
  // allowed, its image's size.
  const std::vector<IString>& paths() const { return paths_; }
  uint32_t operations() const { return operations_; }
  int32_t imageWidth() const { return imageWidth_; }
  int32_t imageHeight() const { return imageHeight_; }

private:
  std::size_t count_ = 0;
  std::vector<IString> paths_;
  uint32_t operations_ = 0;
  int32_t imageWidth_ = 0;
  int32_t imageHeight_ = 0;
};
