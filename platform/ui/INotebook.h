#pragma once
// A notebook of pages with tabs. A page is a window made with the notebook
// as its parent and then added.
#include "platform/ui/IWindow.h"

class INotebook : public IWindow {
public:
  static constexpr Style tabbedDialog{0x00000800};

  INotebook(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
            const Style& style = visible | tabbedDialog);
  INotebook& addPage(IWindow* page, const IString& tabText);
  uint32_t pageCount() const;
  INotebook& turnToPage(uint32_t index);
  uint32_t topPage() const;
  bool isTabbedDialog() const { return style().has(tabbedDialog); }

private:
  Style notebookStyle_;
};
