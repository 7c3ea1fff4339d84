#pragma once
// Drag and drop: the items a drag carries. An item names a file by its
// container name (the folder, with a trailing "/") and its source name (the
// file name), so that joining them gives the path; its rendering type
// tells what the file holds ("Bitmap" for image/bmp). The operations are
// copy, move and link.
//
// Threads: items are made and used on the GUI thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/IPoint.h"
#include "platform/base/IString.h"
#include "platform/shell/WinShell.h"

class IContainerControl;
class IContainerObject;
class IDMSourceEndEvent;
class IDMTargetDropEvent;
class IWindow;

namespace IDM {
enum Operation : uint32_t { noOperation = 0, copy = 1, move = 2, link = 4 };
// What the pointer shows over a target: a drop is possible here, not here
// (ask again when the pointer moves), or nowhere in this window during this
// drag.
enum DropIndicator { ok, noDrop, neverDrop };
}  // namespace IDM

class IDMItem {
public:
  using Handle = std::shared_ptr<IDMItem>;
  IDMItem() = default;
  // A target's item for a dragged one: its names, type and operations.
  explicit IDMItem(const Handle& dragged);
  virtual ~IDMItem() = default;

  const IString& containerName() const { return containerName_; }
  IDMItem& setContainerName(const IString& name) { containerName_ = name; return *this; }
  const IString& sourceName() const { return sourceName_; }
  IDMItem& setSourceName(const IString& name) { sourceName_ = name; return *this; }
  const IString& targetName() const { return targetName_; }
  IDMItem& setTargetName(const IString& name) { targetName_ = name; return *this; }
  // The rendering type, such as "Bitmap" or "Plain Text".
  const IString& type() const { return type_; }
  IDMItem& setType(const IString& type) { type_ = type; return *this; }
  bool hasType(const char* text) const { return type_.str().find(text) != std::string::npos; }
  // The rendering mechanisms and formats, for the program's bookkeeping.
  const IString& rmfs() const { return rmfs_; }
  IDMItem& setRMFs(const IString& rmfs) { rmfs_ = rmfs; return *this; }
  // IDM::Operation bits.
  uint32_t supportedOperations() const { return operations_; }
  IDMItem& setSupportedOperations(uint32_t operations) { operations_ = operations; return *this; }
  // The drag image (the source's; shown at the system icon size).
  HPOINTER image() const { return image_; }
  IDMItem& setImage(HPOINTER image) { image_ = image; return *this; }

  // Target side: the item was dropped; true when it did its work.
  virtual bool targetDrop(IDMTargetDropEvent& event);
  // Source side: the conversation about the item is over.
  virtual void sourceEnd(IDMSourceEndEvent& event);

private:
  IString containerName_;
  IString sourceName_;
  IString targetName_;
  IString type_;
  IString rmfs_;
  uint32_t operations_ = IDM::copy | IDM::move | IDM::link;
  HPOINTER image_ = nullptr;
};

// An item of a container: the object dragged out of it (source side), or
// an item dragged onto it (target side, no object).
class IDMCnrItem : public IDMItem {
public:
  // The container's default source item: the object's text as its source
  // and target names, its icon as the image.
  explicit IDMCnrItem(IContainerObject* object);
  explicit IDMCnrItem(const Handle& dragged) : IDMItem(dragged) {}
  IContainerObject* object() const { return object_; }
  bool targetDrop(IDMTargetDropEvent& event) override;

private:
  IContainerObject* object_ = nullptr;
};

// A drag starting in a window: the provider adds the items to drag.
class IDMSourceOperation {
public:
  IDMSourceOperation(IWindow* source, const IPoint& position, IContainerObject* object)
      : source_(source), position_(position), object_(object) {}
  IWindow* sourceWindow() const { return source_; }
  // Where the drag started, in the source window's coordinates.
  const IPoint& position() const { return position_; }
  // A container's object under the pointer, or null.
  IContainerObject* object() const { return object_; }
  IDMSourceOperation& addItem(const IDMItem::Handle& item) { items_.push_back(item); return *this; }
  const std::vector<IDMItem::Handle>& items() const { return items_; }
  std::size_t numberOfItems() const { return items_.size(); }

private:
  IWindow* source_;
  IPoint position_;
  IContainerObject* object_;
  std::vector<IDMItem::Handle> items_;
};

// A drag over a target window: its items and the operation a drop does.
class IDMTargetOperation {
public:
  IDMTargetOperation(std::vector<IDMItem::Handle> items, IDM::Operation operation)
      : items_(std::move(items)), operation_(operation) {}
  const std::vector<IDMItem::Handle>& items() const { return items_; }
  std::size_t numberOfItems() const { return items_.size(); }
  IDMItem::Handle item(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  IDM::Operation operation() const { return operation_; }
  IDMTargetOperation& setOperation(IDM::Operation operation) { operation_ = operation; return *this; }

private:
  std::vector<IDMItem::Handle> items_;
  IDM::Operation operation_;
};
