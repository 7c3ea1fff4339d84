#pragma once
// One print job: the picture on one page of one spooler queue. A Printer
// opens the queue's printer device context, runs one document with one
// page through it and closes the context again. Its static operations
// answer questions about a queue without printing (does a picture fit, the
// default printer's current form, the default queue) and lay a picture out
// on a page, for the printer and for the print preview alike.
//
// The main window's printer list (app/MainWindow.h) gives a queue its
// record: the job properties the user edited and the printer's unprintable
// margins; a queue without one (a printer added after start-up) prints
// with its own default job properties and unprintable margins of 0.
//
// Threads: a Printer lives on the stack of its print job's thread; the
// constructor, print and the destructor run there and read the printer
// list, which no one changes while a job runs (the main window is disabled).
// checkSize and queryCurrentHardcopy run on the main thread. The layouts
// run on the thread of their graphic context and read the picture's
// display image on every core.
#include <cstdint>
#include <memory>

#include "picture/PrinterInterface.h"
#include "platform/base/IPoint.h"
#include "platform/base/IString.h"
#include "platform/print/PrinterDC.h"

class IGraphicContext;
class Picture;

class Printer : public PrinterInterface {
public:
  // Opens the queue (the default queue for an empty name). Raises
  // IAccessError: message 21 when the spooler does not know the queue,
  // message 20 when its device context cannot be opened.
  Printer(Picture& picture, const char* queueName, const RGBGammaValue& gamma, const Margin& margin,
          PageOrientation orientation, int32_t copies, bool smoothing, PrintType printType);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer() override;

  // Prints the page as one document: 0 when it was sent, 1 when an
  // actual-size picture does not fit the area inside the margins (nothing
  // is sent), 2 when the printer refused a step (the document is dropped).
  // An exception of the layout (memory) drops the document and passes on.
  uint8_t print() override;

  // The opener that the start-up installs (picture/PrinterInterface.h).
  static std::unique_ptr<PrinterInterface> open(Picture& picture, const char* queueName, const RGBGammaValue& gamma,
                                                const Margin& margin, PageOrientation orientation, int32_t copies,
                                                bool smoothing, PrintType printType);

  // Whether the picture at its own resolution fits the area inside the
  // margins (less the printer's unprintable ones) of the queue's page,
  // exactly when drawActualSize would draw it. Raises IAccessError
  // (message 21) when the queue or its capabilities cannot be read.
  static bool checkSize(const Picture& picture, PageOrientation orientation, const char* queueName,
                        const Margin& margin);
  // The current form of the default printer: its name, its size and clip
  // limits in millimetres (each from the form's left or bottom edge) and
  // its printable area in pixels. Without a current form every output is
  // 0 and the name empty. Raises IAccessError (message 21).
  static IString queryCurrentHardcopy(int32_t& formWidth, int32_t& formHeight, int32_t& leftClip,
                                      int32_t& bottomClip, int32_t& rightClip, int32_t& topClip, int32_t& pixelsWide,
                                      int32_t& pixelsHigh);
  // The name of the system's default queue.
  static IString queryDefaultQueue();

  // The layouts, one a print type: the picture on a page of `page` pixels
  // at `resolution` pixels an inch, within `margins` (millimetres from the
  // page's edges), turned a quarter when the page and the orientation
  // disagree. True when the picture was drawn; actual size draws nothing
  // for a picture that does not fit. Smoothing (actual size only) sends the
  // picture resampled to at most 360 pixels an inch in blocks of 256 x 256.
  // A resolution below 1 in the picture counts as 120. Raises IOutOfMemory
  // when the print bitmap cannot be had and IAccessError (GpiDrawBits) when
  // the transfer fails.
  static bool drawActualSize(IGraphicContext& context, const ISize& page, const ISize& resolution, Picture* picture,
                             const Margin& margins, PageOrientation orientation, bool smoothing,
                             const RGBGammaValue& gamma);
  static bool drawFitToArea(IGraphicContext& context, const ISize& page, const ISize& resolution, Picture* picture,
                            const Margin& margins, PageOrientation orientation, bool smoothing,
                            const RGBGammaValue& gamma);
  static bool drawFitIfLarger(IGraphicContext& context, const ISize& page, const ISize& resolution, Picture* picture,
                              const Margin& margins, PageOrientation orientation, bool smoothing,
                              const RGBGammaValue& gamma);

  // The margins from the edge of the printable area: `margin` less the
  // record's unprintable margins, none below 0.
  const Margin& effectiveMargin() const { return effectiveMargin_; }

private:
  // What a layout did.
  enum class Layout { drawn, notDrawn, transferFailed };
  static Layout layOut(PrintType type, IGraphicContext& context, const ISize& page, const ISize& resolution,
                       Picture& picture, const Margin& margins, PageOrientation orientation, bool smoothing,
                       const RGBGammaValue& gamma);
  static bool drawn(Layout result);
  // Whether a picture of `size` at `pictureResolution` fits the page within
  // the margins at actual size.
  static bool fitsActualSize(const ISize& page, const ISize& resolution, const ISize& size,
                             uint32_t pictureResolution, const Margin& margins, PageOrientation orientation);

  HDC hdc_ = nullptr;
  // The queue's record from the spooler (allocMem).
  PRQINFO3* queueInfo_ = nullptr;
  Picture* picture_;
  RGBGammaValue gamma_;
  Margin margin_;
  PageOrientation orientation_;
  Margin effectiveMargin_{0, 0, 0, 0};
  bool smoothing_;
  PrintType printType_;
};
