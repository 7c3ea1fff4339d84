/*
 * Holds a container object's text, icon and edit flag, handing each public read or write over to
 * the GUI thread; a change to the text or icon makes the container lay its objects out again.
 */
#include "platform/ui/IContainerObject.h"

#include "platform/ui/GuiThread.h"
#include "platform/ui/IContainerControl.h"

IContainerObject::IContainerObject(const IString& text, HPOINTER icon)
    : text_(text), icon_(icon), iconSettled_(icon != nullptr) {}

IContainerObject::~IContainerObject() {
  // Without this the container would keep a pointer to a destroyed object.
  if (container_) container_->removeObject(this);
}

IString IContainerObject::text() const {
  return callOnGuiThread([&] { return text_; });
}

IContainerObject& IContainerObject::setText(const IString& text) {
  runOnGuiThread([&] {
    text_ = text;
    // Zero voids the kept width before the container lays out again.
    widthStamp_ = 0;
    if (container_) container_->contentsChanged();
  });
  return *this;
}

HPOINTER IContainerObject::icon() const {
  return callOnGuiThread([&] { return shownIcon(); });
}

HPOINTER IContainerObject::shownIcon() const {
  if (!iconSettled_) {
    // Settled before loading, so that a null from loadIcon is not asked for again.
    iconSettled_ = true;
    icon_ = loadIcon();
  }
  return icon_;
}

IContainerObject& IContainerObject::setIcon(HPOINTER icon) {
  runOnGuiThread([&] {
    icon_ = icon;
    iconSettled_ = true;
    if (container_) container_->contentsChanged();
  });
  return *this;
}

IContainerObject& IContainerObject::enableDataUpdate(bool enable) {
  runOnGuiThread([&] { writeable_ = enable; });
  return *this;
}

bool IContainerObject::isWriteable() const {
  return callOnGuiThread([&] { return writeable_; });
}

IContainerControl* IContainerObject::container() const {
  return callOnGuiThread([&] { return container_; });
}
