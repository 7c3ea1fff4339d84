#pragma once
// A column of a container's details view: a heading and the data it shows
// of each object (its icon, its display text, or a text or number the
// program reads from its own record), with alignment and separator lines.
#include <cstdint>
#include <functional>

#include "platform/base/IString.h"

class IContainerObject;

class IContainerColumn {
public:
  enum Data { iconData, textData, stringData, numberData };
  enum Alignment { left, center, right };
  using StringOf = std::function<IString(const IContainerObject&)>;
  using NumberOf = std::function<uint32_t(const IContainerObject&)>;

  // The objects' icons or display texts.
  explicit IContainerColumn(Data data = textData);
  // A text or an unsigned number of the program's record.
  static IContainerColumn* forString(StringOf stringOf);
  static IContainerColumn* forNumber(NumberOf numberOf);
  virtual ~IContainerColumn() = default;

  Data data() const { return data_; }
  // The column's data of the object as text (a number in decimal, nothing
  // for the icon column).
  IString stringOf(const IContainerObject& object) const;
  uint32_t numberOf(const IContainerObject& object) const;

  IContainerColumn& setHeadingText(const IString& text) { heading_ = text; return *this; }
  const IString& headingText() const { return heading_; }
  // Horizontal alignment of the data; it is always centred vertically.
  IContainerColumn& setJustification(Alignment alignment) { alignment_ = alignment; return *this; }
  Alignment justification() const { return alignment_; }
  IContainerColumn& showSeparators(bool vertical = true, bool horizontal = true) {
    verticalSeparator_ = vertical;
    horizontalSeparator_ = horizontal;
    return *this;
  }
  bool hasVerticalSeparator() const { return verticalSeparator_; }
  bool hasHorizontalSeparator() const { return horizontalSeparator_; }
  IContainerColumn& setDisplayWidth(int32_t pixels) { width_ = pixels; return *this; }
  int32_t displayWidth() const { return width_; }
  // Only the text column of a writeable object is edited in place, and only
  // while the column allows it.
  IContainerColumn& enableDataUpdate(bool enable = true) { writeable_ = enable; return *this; }
  IContainerColumn& disableDataUpdate() { return enableDataUpdate(false); }
  bool isWriteable() const { return writeable_ && data_ == textData; }

private:
  Data data_;
  StringOf stringOf_;
  NumberOf numberOf_;
  IString heading_;
  Alignment alignment_ = left;
  bool verticalSeparator_ = false;
  bool horizontalSeparator_ = false;
  int32_t width_;
  bool writeable_ = true;
};
