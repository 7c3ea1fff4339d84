#pragma once
// The menu bar of a top-level frame, above its client.
#include "platform/ui/IMenu.h"

class IFrameWindow;

class IMenuBar : public IMenu {
public:
  // Menu resource `menuId` of `library` (the user resource library for
  // null). A missing menu raises IAccessError.
  IMenuBar(uint32_t menuId, IFrameWindow* frame, const IResourceLibrary* library = nullptr);
  ~IMenuBar() override;
  // Replaces every item with those of menu resource `menuId`.
  IMenuBar& setMenu(uint32_t menuId);
  uint32_t menuId() const;
  // A hidden bar leaves the frame, which gives its row to the client; its
  // items keep their states and its commands come again once it shows.
  IMenuBar& show(bool show = true);
  IMenuBar& hide() { return show(false); }
  bool isShowing() const;

private:
  IFrameWindow* frame_;
};
