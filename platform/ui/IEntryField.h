#pragma once
// A single-line entry field. Every change of its text, typed or set by the
// program, is an edit notice (IEditHandler) to the field and its owner.
#include <cstdint>

#include "platform/ui/IWindow.h"

class IEntryField : public IWindow {
public:
  static constexpr Style readOnly{0x0001};
  static constexpr Style rightAlign{0x0002};
  static constexpr Style centerAlign{0x0004};
  // A frame with a margin around the text.
  static constexpr Style margin{0x0008};
  // Only characters of one byte in the process code page may be typed.
  static constexpr Style singleByte{0x0010};
  static constexpr Style defaultStyle{WS_VISIBLE | 0x0008};

  IEntryField(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
              const Style& style = defaultStyle);

  IWindow& setText(const IString& text) override;
  IString text() const override;
  IEntryField& setLimit(uint32_t characters);
  uint32_t limit() const;
  IEntryField& enableDataUpdate(bool enable = true);
  IEntryField& disableDataUpdate() { return enableDataUpdate(false); }
  bool isWriteable() const;
  // Selects the characters `first` to `last`, both included.
  IEntryField& selectRange(uint32_t first, uint32_t last);
  IEntryField& selectAll();
  bool hasSelectedText() const;
  IString selectedText() const;
};
