/*
 * Keeps a frame's title as two halves and sends the joined text to the frame whenever either is
 * set. The single setters pass the other half along unchanged, so storing and applying happen in
 * setTitleText.
 */
#include "platform/ui/ITitle.h"

#include "platform/base/IResourceLibrary.h"
#include "platform/ui/IFrameWindow.h"

ITitle::ITitle(IFrameWindow* frame, const IString& objectText, const IString& viewText)
    : frame_(frame), object_(objectText), view_(viewText) {
  apply();
}

ITitle::ITitle(IFrameWindow* frame, uint32_t objectTextId)
    : frame_(frame), object_(userResourceLibrary().loadString(objectTextId)) {
  apply();
}

ITitle& ITitle::setObjectText(const IString& text) { return setTitleText(text, view_); }
ITitle& ITitle::setViewText(const IString& text) { return setTitleText(object_, text); }

ITitle& ITitle::setTitleText(const IString& objectText, const IString& viewText) {
  object_ = objectText;
  view_ = viewText;
  apply();
  return *this;
}

IString ITitle::text() const {
  if (!object_.length()) return view_;
  if (!view_.length()) return object_;
  return object_ + " - " + view_;
}

void ITitle::apply() {
  // Without a frame the texts are still kept, but nothing is shown.
  if (frame_) frame_->setText(text());
}
