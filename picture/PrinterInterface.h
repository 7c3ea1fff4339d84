#pragma once
// What a print job asks of the printing subsystem: the values of a print
// request and one opened job on a spooler queue. The printing subsystem
// installs its opener at start-up; until then (and in tests) no queue can
// be opened.
//
// Threads: the opener is installed on the main thread before any picture
// exists; a print job opens, prints and closes on its own job thread.
#include <cstdint>
#include <memory>

class Picture;

// A gamma exponent for each component; 1.0 leaves it unchanged.
struct RGBGammaValue {
  double red = 1.0;
  double green = 1.0;
  double blue = 1.0;
};

// Millimetres from the edges of the paper.
struct Margin {
  int32_t left = 10;
  int32_t bottom = 10;
  int32_t right = 10;
  int32_t top = 10;
};

// 0 portrait, 1 landscape.
using PageOrientation = uint8_t;
// 0 actual size, 1 fit to the printable area, 2 fit only when larger.
using PrintType = uint8_t;

// One print job on one queue: its device context is open while the object
// lives and closed by its destructor.
class PrinterInterface {
public:
  virtual ~PrinterInterface() = default;
  // Prints the picture as one document; 0 when done.
  virtual uint8_t print() = 0;
};

// Opens the queue for the picture with these settings; raises IAccessError
// (message 20) when its device context cannot be opened.
using PrinterOpener = std::unique_ptr<PrinterInterface> (*)(Picture& picture, const char* queueName,
                                                            const RGBGammaValue& gamma, const Margin& margin,
                                                            PageOrientation orientation, int32_t copies,
                                                            bool smoothing, PrintType type);

// Through the installed opener; without one, message 20.
std::unique_ptr<PrinterInterface> openPrinter(Picture& picture, const char* queueName, const RGBGammaValue& gamma,
                                              const Margin& margin, PageOrientation orientation, int32_t copies,
                                              bool smoothing, PrintType type);
// Installs `opener`, or none for null.
void installPrinterOpener(PrinterOpener opener);
