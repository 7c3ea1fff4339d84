#pragma once
// A frame's title: an object text and a view text, shown as
// "object - view" (either alone when the other is empty).
#include <cstdint>

#include "platform/base/IString.h"

class IFrameWindow;

class ITitle {
public:
  explicit ITitle(IFrameWindow* frame, const IString& objectText = IString(), const IString& viewText = IString());
  // The object text is string `objectTextId` of the user resource library.
  ITitle(IFrameWindow* frame, uint32_t objectTextId);

  ITitle& setObjectText(const IString& text);
  ITitle& setViewText(const IString& text);
  ITitle& setTitleText(const IString& objectText, const IString& viewText);
  const IString& objectText() const { return object_; }
  const IString& viewText() const { return view_; }
  // What the frame shows.
  IString text() const;

private:
  void apply();
  IFrameWindow* frame_;
  IString object_;
  IString view_;
};
