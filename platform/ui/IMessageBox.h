#pragma once
// Message boxes with the framework's styles and answers. A box is modal to
// its owner's frame (or to the application without owner); shown from
// another thread it runs on the GUI thread while the caller waits. A box
// its caller gives no title is titled with the default title: the
// product's name until the program sets its application name.
#include <cstdint>

#include "platform/base/IString.h"

class IWindow;

class IMessageBoxStyle {
public:
  constexpr IMessageBoxStyle() = default;
  explicit constexpr IMessageBoxStyle(uint32_t bits) : bits_(bits) {}
  constexpr uint32_t asUnsignedLong() const { return bits_; }
  constexpr bool has(IMessageBoxStyle s) const { return (bits_ & s.bits_) == s.bits_ && s.bits_; }
  constexpr uint32_t buttons() const { return bits_ & 0x000F; }
  constexpr uint32_t icon() const { return bits_ & 0x00F0; }
  friend constexpr IMessageBoxStyle operator|(IMessageBoxStyle a, IMessageBoxStyle b) { return IMessageBoxStyle(a.bits_ | b.bits_); }
  friend constexpr bool operator==(IMessageBoxStyle, IMessageBoxStyle) = default;

private:
  uint32_t bits_ = 0;
};

class IMessageBox {
public:
  enum Response { unknown = 0, ok = 1, cancel = 2, abort = 3, retry = 4, ignore = 5, yes = 6, no = 7, enter = 9 };

  using Style = IMessageBoxStyle;
  // Buttons (one of them).
  static constexpr Style okButton{0x0000};
  static constexpr Style okCancelButton{0x0001};
  static constexpr Style retryCancelButton{0x0002};
  static constexpr Style abortRetryIgnoreButton{0x0003};
  static constexpr Style yesNoButton{0x0004};
  static constexpr Style yesNoCancelButton{0x0005};
  static constexpr Style cancelButton{0x0006};
  static constexpr Style enterButton{0x0007};
  // Icons (one of them).
  static constexpr Style noIcon{0x0000};
  static constexpr Style queryIcon{0x0010};
  static constexpr Style warningIcon{0x0020};
  static constexpr Style informationIcon{0x0030};
  static constexpr Style errorIcon{0x0040};
  // The most severe kind: an error icon, modal to the whole system.
  static constexpr Style systemModal{0x2000};
  static constexpr Style applicationModal{0x0000};
  static constexpr Style moveable{0x4000};

  explicit IMessageBox(IWindow* owner);
  IMessageBox& setTitle(const IString& title) { title_ = title; return *this; }
  const IString& title() const { return title_; }
  // The title of every box without one of its own, from any thread; an
  // empty text puts the product's name back.
  static void setDefaultTitle(const IString& title);
  static IString defaultTitle();
  Response show(const IString& text, Style style);

private:
  IWindow* owner_;
  IString title_;
};
