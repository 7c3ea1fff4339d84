#pragma once
// What the image store and the picture document read of the application
// model. The application model implements it and installs itself at
// start-up; until then (and in tests) a default model answers with the
// start values.
#include <cstdint>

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
};

// A model with plain settable values: the default one and the tests' one.
class SimpleAppModel : public AppModelInterface {
public:
  uint8_t interpolation() const override { return interpolation_; }
  uint32_t sseFlag() const override { return sse_; }
  IString programDirectory() const override { return programDirectory_; }
  IString languageDirectory() const override { return languageDirectory_; }

  uint8_t interpolation_ = 1;
  uint32_t sse_ = 0;
  IString programDirectory_;
  IString languageDirectory_;
};

// The installed model; never null.
AppModelInterface* appModelInterface();
// Installs `model`, or the default model for null.
void installAppModel(AppModelInterface* model);
