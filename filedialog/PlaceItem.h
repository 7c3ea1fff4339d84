#pragma once
// An entry of the file dialog's short-cut pane: a folder that a shadow in
// the program's short-cut folder stands for. The entry owns its icon.
#include <cstdint>

#include "platform/ui/IContainerObject.h"

class PlaceItem : public IContainerObject {
public:
  PlaceItem(const IString& text, const IString& path, HOBJECT shadowHandle, HPOINTER icon);
  ~PlaceItem() override;

  const IString& path() const { return path_; }
  HOBJECT shadowHandle() const { return shadowHandle_; }

private:
  IString path_;
  HOBJECT shadowHandle_;
};
