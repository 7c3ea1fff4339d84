/*
 * Keeps one process-wide atomic pointer to the installed model, which stays the caller's; null
 * selects the built-in default.
 */
#include "imagestore/AppModelInterface.h"

#include <atomic>

namespace {
SimpleAppModel defaultModel;
std::atomic<AppModelInterface*> installed{nullptr};
}  // namespace

AppModelInterface* appModelInterface() {
  AppModelInterface* model = installed.load();
  return model ? model : &defaultModel;
}

void installAppModel(AppModelInterface* model) { installed.store(model); }
