#pragma once
// What the image store and the picture document read of the application
// model. The application model implements it and installs itself at
// start-up; until then (and in tests) a default model answers with the
// start values.
#include <cstdint>
#include <map>

#include "platform/base/IString.h"

class AppModelInterface {
public:
  virtual ~AppModelInterface() = default;
  // Sub-pixel sampling: 0 nearest, 1 bilinear, 2 bicubic.
  virtual uint8_t interpolation() const = 0;
  // Nonzero when the SSE form of the gradient dab is used.
  virtual uint32_t sseFlag() const = 0;
  // The program directory and the language directory, each ending in "/".
  virtual IString programDirectory() const = 0;
  virtual IString languageDirectory() const = 0;
  // String resource `id` of the language resource library.
  virtual IString loadString(uint32_t id) const = 0;
};

// A model with plain settable values: the default one and the tests' one.
class SimpleAppModel : public AppModelInterface {
public:
  uint8_t interpolation() const override { return interpolation_; }
  uint32_t sseFlag() const override { return sse_; }
  IString programDirectory() const override { return programDirectory_; }
  IString languageDirectory() const override { return languageDirectory_; }
  // The text set in `strings_`, empty for any other id.
  IString loadString(uint32_t id) const override {
    auto found = strings_.find(id);
    return found == strings_.end() ? IString() : found->second;
  }

  uint8_t interpolation_ = 1;
  uint32_t sse_ = 0;
  IString programDirectory_;
  IString languageDirectory_;
  std::map<uint32_t, IString> strings_;
};

// Never null.
extern AppModelInterface* theAppModel;
// Installs `model`, or the default model for null.
void installAppModel(AppModelInterface* model);
