#pragma once
// The information area of a frame: a status line along its bottom, above
// which the frame lays out its client. Besides the text set, it keeps the
// texts the frame shows for a disabled menu item, when no item is chosen
// (inactive) and for an item without a text of its own (missing); with no
// text set it shows the inactive text.
#include "platform/ui/IWindow.h"

class IFrameWindow;
class IResourceLibrary;

class IInfoArea : public IWindow {
public:
  explicit IInfoArea(IFrameWindow* frame);
  ~IInfoArea() override;

  IWindow& setText(const IString& text) override;
  // The text shown now: a menu item's while a menu is open.
  IString text() const override;
  IInfoArea& setDisabledText(const IString& text);
  IInfoArea& setInactiveText(const IString& text);
  IInfoArea& setMissingText(const IString& text);
  // The same from string resources of the user resource library.
  IInfoArea& setDisabledText(uint32_t stringId);
  IInfoArea& setInactiveText(uint32_t stringId);
  IInfoArea& setMissingText(uint32_t stringId);
  IString disabledText() const;
  IString inactiveText() const;
  IString missingText() const;

  // While a menu of the frame is open: the text for the item under the
  // pointer (string `itemId` of `library`, the user resource library for
  // null; the missing text without one; the disabled text for a disabled
  // item), and back to the text set when the menu closes.
  IInfoArea& showMenuItem(uint32_t itemId, bool enabled, const IResourceLibrary* library = nullptr);
  IInfoArea& endMenuItem();

private:
  void showText();
  void showText(const IString& text);
  IFrameWindow* frame_;
  IString text_;
  IString disabled_;
  IString inactive_;
  IString missing_;
};
