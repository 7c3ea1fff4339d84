/*
 * Shows a frame's status line as a QLabel and keeps four texts from which it picks what to
 * display. Calls move to the GUI thread, where they store a text or choose one, and showText
 * writes the choice to the label. A menu borrows the label through showMenuItem without touching
 * the text set, so endMenuItem can restore the line from the stored texts. The frame holds a plain
 * pointer back to this object, set on construction and cleared on destruction, each time followed
 * by a new layout.
 */
#include "platform/ui/IInfoArea.h"

#include <QLabel>

#include "platform/base/IException.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/IFrameWindow.h"

IInfoArea::IInfoArea(IFrameWindow* frame) : frame_(frame) {
  runOnGuiThread([&] {
    auto* label = new QLabel(frame->widget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(4, 2, 4, 2);
    adopt(label, "IInfoArea", 0, frame, frame, IRectangle(), visible);
    frame->infoArea_ = this;
    frame->layoutChildren();
  });
}

IInfoArea::~IInfoArea() {
  runOnGuiThread([&] {
    // The frame may already be gone, so its address is looked up as a window handle before frame_
    // is dereferenced; a frame that now has another area keeps it.
    if (IWindow::windowWithHandle(IWindowHandle(reinterpret_cast<uintptr_t>(frame_))) && frame_->infoArea_ == this) {
      frame_->infoArea_ = nullptr;
      frame_->layoutChildren();
    }
  });
}

void IInfoArea::showText() { showText(text_.length() ? text_ : inactive_); }

void IInfoArea::showText(const IString& text) {
  if (auto* label = static_cast<QLabel*>(widget())) label->setText(QString::fromUtf8(text.c_str()));
}

IInfoArea& IInfoArea::showMenuItem(uint32_t itemId, bool enabled, const IResourceLibrary* library) {
  runOnGuiThread([&] {
    if (!enabled) {
      showText(disabled_);
      return;
    }
    // The missing text stands until a string is really loaded, so an absent id and a throwing
    // library both end with it.
    IString text = missing_;
    try {
      const IResourceLibrary& from = library ? *library : userResourceLibrary();
      if (from.hasResource(ResourceType::string, itemId)) text = from.loadString(itemId);
    } catch (const IException&) {
      // An unreadable library leaves the missing text.
    }
    showText(text);
  });
  return *this;
}

IInfoArea& IInfoArea::endMenuItem() {
  runOnGuiThread([&] { showText(); });
  return *this;
}

IString IInfoArea::text() const {
  return callOnGuiThread([&] {
    auto* label = static_cast<QLabel*>(widget());
    return label ? IString(label->text().toStdString()) : IString();
  });
}

IWindow& IInfoArea::setText(const IString& text) {
  runOnGuiThread([&] {
    text_ = text;
    showText();
  });
  return *this;
}


IInfoArea& IInfoArea::setDisabledText(const IString& text) {
  // Only stored: it appears with the next disabled item.
  runOnGuiThread([&] { disabled_ = text; });
  return *this;
}

IInfoArea& IInfoArea::setInactiveText(const IString& text) {
  runOnGuiThread([&] {
    inactive_ = text;
    showText();
  });
  return *this;
}

IInfoArea& IInfoArea::setMissingText(const IString& text) {
  runOnGuiThread([&] { missing_ = text; });
  return *this;
}

IInfoArea& IInfoArea::setDisabledText(uint32_t stringId) { return setDisabledText(userResourceLibrary().loadString(stringId)); }
IInfoArea& IInfoArea::setInactiveText(uint32_t stringId) { return setInactiveText(userResourceLibrary().loadString(stringId)); }
IInfoArea& IInfoArea::setMissingText(uint32_t stringId) { return setMissingText(userResourceLibrary().loadString(stringId)); }

IString IInfoArea::disabledText() const {
  return callOnGuiThread([&] { return disabled_; });
}
IString IInfoArea::inactiveText() const {
  return callOnGuiThread([&] { return inactive_; });
}
IString IInfoArea::missingText() const {
  return callOnGuiThread([&] { return missing_; });
}
