#pragma once
// A two-dimensional graphic that draws itself into a graphic context, with
// a bundle of its own or, without one, the context's attributes.
#include <optional>

#include "platform/gfx/IGraphicBundle.h"

class IGraphicContext;

class IGraphic {
public:
  IGraphic() = default;
  virtual ~IGraphic() = default;

  virtual void drawOn(IGraphicContext& context) = 0;

  IGraphic& setGraphicBundle(const IGraphicBundle& bundle) {
    bundle_ = bundle;
    return *this;
  }
  IGraphic& removeGraphicBundle() {
    bundle_.reset();
    return *this;
  }
  bool hasGraphicBundle() const { return bundle_.has_value(); }
  // Valid only while the graphic has a bundle.
  const IGraphicBundle& graphicBundle() const { return *bundle_; }

private:
  std::optional<IGraphicBundle> bundle_;
};
