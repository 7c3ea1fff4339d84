/*
 * Routes print requests through one function pointer shared by the whole program, so that pictures
 * depend on no particular printing code.
 */
#include "picture/PrinterInterface.h"

#include "imagestore/Vore.h"

namespace {
constexpr uint32_t kNoDeviceContextMessage = 20;
PrinterOpener installed = nullptr;
}  // namespace

std::unique_ptr<PrinterInterface> openPrinter(Picture& picture, const char* queueName, const RGBGammaValue& gamma,
                                              const Margin& margin, PageOrientation orientation, int32_t copies,
                                              bool smoothing, PrintType type) {
  if (!installed)
    throwMessage<IAccessError>(kNoDeviceContextMessage, ILOCATION("PrinterInterface", "openPrinter()"));
  return installed(picture, queueName, gamma, margin, orientation, copies, smoothing, type);
}

// A plain assignment without a lock, hence made before a job thread can read the pointer; a later
// call replaces the earlier opener.
void installPrinterOpener(PrinterOpener opener) { installed = opener; }
