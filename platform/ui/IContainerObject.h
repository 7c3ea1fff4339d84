#pragma once
// An object of a container: its display text and icon. The program derives
// its records from it; the container holds them by pointer and deletes them
// only when asked (IContainerControl::setDeleteObjectsOnClose,
// deleteAllObjects). An object lies in one container at most, and leaves it
// when it is destroyed. The icon stays the program's to free.
//
// Threads: the container reads the text and icon on the GUI thread while it
// paints; setText and setIcon run there (the hand-over), and so does the
// container's measure of the text that it keeps with the object.
#include "platform/base/IString.h"
#include "platform/shell/WinShell.h"

class IContainerControl;

class IContainerObject {
public:
  explicit IContainerObject(const IString& text = IString(), HPOINTER icon = nullptr);
  IContainerObject(const IContainerObject&) = delete;
  IContainerObject& operator=(const IContainerObject&) = delete;
  virtual ~IContainerObject();

  IString text() const;
  IContainerObject& setText(const IString& text);
  HPOINTER icon() const;
  IContainerObject& setIcon(HPOINTER icon);
  // In-place editing of the text; objects start read-only.
  IContainerObject& enableDataUpdate(bool enable = true);
  IContainerObject& disableDataUpdate() { return enableDataUpdate(false); }
  bool isWriteable() const;
  // The container the object is in, or null.
  IContainerControl* container() const;

protected:
  // The text without the hand-over or a copy: for the GUI thread only (a
  // container's comparisons while it sorts).
  const IString& textOnGuiThread() const { return text_; }

private:
  friend class IContainerControl;
  IString text_;
  // The width of text_ as the container last measured it, valid while
  // widthStamp_ equals its font stamp (0: not measured).
  int32_t textWidth_ = 0;
  uint64_t widthStamp_ = 0;
  HPOINTER icon_ = nullptr;
  bool writeable_ = false;
  IContainerControl* container_ = nullptr;
};
