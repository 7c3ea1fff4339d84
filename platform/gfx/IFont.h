#pragma once
// A font by face name and point size.
#include <vector>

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
  // Drawn from outlines only, never from bitmap faces.
  IFont& setOutline(bool outline) { outline_ = outline; return *this; }
  bool isOutline() const { return outline_; }
  friend bool operator==(const IFont&, const IFont&) = default;

  // Measures in pixels, as the text is drawn in this font: the largest
  // ascent above and descent below the baseline, the height of a line
  // (the two together), the average character width, and the advance of
  // `text` (process code page).
  int32_t maxAscender() const;
  int32_t maxDescender() const;
  int32_t maxCharHeight() const;
  int32_t avgCharWidth() const;
  int32_t textWidth(const IString& text) const;

  // The face names of the fonts the system has, in the order it lists
  // them.
  static std::vector<IString> families();
  // The point sizes face `face` offers, ascending: the sizes of its bitmap
  // styles, or the standard sizes when it has an outline style; none for a
  // face the system does not have.
  static std::vector<int32_t> pointSizes(const IString& face);

private:
  IString name_;
  int32_t pointSize_ = 0;
  bool bold_ = false;
  bool outline_ = false;
};
