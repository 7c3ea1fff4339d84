#pragma once
// A font by face name and point size.
#include "platform/base/IString.h"

class IFont {
public:
  IFont() = default;
  IFont(const IString& name, int32_t pointSize) : name_(name), pointSize_(pointSize) {}

  const IString& name() const { return name_; }
  int32_t pointSize() const { return pointSize_; }
  IFont& setName(const IString& name) { name_ = name; return *this; }
  IFont& setPointSize(int32_t size) { pointSize_ = size; return *this; }
  IFont& setBold(bool bold) { bold_ = bold; return *this; }
  bool isBold() const { return bold_; }
  friend bool operator==(const IFont&, const IFont&) = default;

  // Measures in pixels, as the text is drawn in this font: the largest
  // ascent above and descent below the baseline, the average character
  // width, and the advance of `text` (process code page).
  int32_t maxAscender() const;
  int32_t maxDescender() const;
  int32_t avgCharWidth() const;
  int32_t textWidth(const IString& text) const;

private:
  IString name_;
  int32_t pointSize_ = 0;
  bool bold_ = false;
};
