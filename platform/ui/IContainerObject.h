#pragma once
// An object of a container: its display text and icon. The program derives
// its records from it; the container holds them by pointer and deletes them
// only when asked (IContainerControl::setDeleteObjectsOnClose,
// deleteAllObjects). An object lies in one container at most, and leaves it
// when it is destroyed. The icon stays the program's to free.
//
// Threads: the container reads the text and icon on the GUI thread while it
// paints; setText and setIcon run there (the hand-over).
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

private:
  friend class IContainerControl;
  IString text_;
  HPOINTER icon_ = nullptr;
  bool writeable_ = false;
  IContainerControl* container_ = nullptr;
};
