#pragma once
// An object of a container: its display text and icon. The program derives
// its records from it; the container holds them by pointer and deletes them
// only when asked (IContainerControl::setDeleteObjectsOnClose,
// deleteAllObjects). An object lies in one container at most, and leaves it
// when it is destroyed. The icon stays the program's to free. An object may
// leave its icon until it is first wanted (loadIcon): a folder of thousands
// shows a few dozen of them.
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
  // The icon, loaded first when the object has not had it yet (loadIcon).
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
  // The icon of an object built without one, asked for on the GUI thread
  // the first time icon() is wanted (or the container draws it); once, and
  // not after setIcon.
  virtual HPOINTER loadIcon() const { return nullptr; }
  // The icon as it is, without loading it (GUI thread).
  HPOINTER iconAsSet() const { return icon_; }

private:
  friend class IContainerControl;
  IString text_;
  // The width of text_ as the container last measured it, valid while
  // widthStamp_ equals its font stamp (0: not measured).
  int32_t textWidth_ = 0;
  uint64_t widthStamp_ = 0;
  // The icon, loading it once when it was never set.
  HPOINTER shownIcon() const;
  mutable HPOINTER icon_ = nullptr;
  mutable bool iconSettled_ = false;
  bool writeable_ = false;
  IContainerControl* container_ = nullptr;
};
