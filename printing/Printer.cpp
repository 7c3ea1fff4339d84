/*
 * Prints one picture as a one-page spooler document and answers questions about a queue without
 * printing. The constructor looks up the queue, opens its device context with the job properties
 * and copies, and reduces the margins. print() then starts the document, measures the page, has
 * layOut draw it and ends page and document, in that order; local guards undo the steps on an
 * early return or exception. The static queries go through an information context instead and
 * reduce margins by the same rule, so checkSize agrees with a later print.
 */
#include "printing/Printer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/MainWindow.h"
#include "imagestore/Vore.h"
#include "picture/Picture.h"
#include "platform/gfx/IGraphicContext.h"
#include "platform/system/DosMemory.h"
#include "platform/system/WinError.h"
#include "printing/QueueRecord.h"

namespace {

constexpr const char* kUnit = "Printer";
constexpr const char* kConstructor =
    "Printer::Printer(Picture&,const char*,const RGBGammaValue&,const Margin&,const PageOrientation,long,::Boolean,"
    "PrintType)";
constexpr const char* kCheckSize = "Printer::checkSize(const Picture&,const PageOrientation,const char*)";
constexpr const char* kQueryHardcopy =
    "Printer::queryCurrentHardcopy(long&,long&,long&,long&,long&,long&,long&,long&)";
constexpr uint32_t kNoDeviceContextMessage = 20;
// The spooler's document: its name, sent without a terminating zero.
constexpr char kDocumentName[] = "Velmora";

// The main window's record of a queue; none without a main window.
const PrinterInfo* recordOf(const char* queueName) {
  return theMainWindow ? theMainWindow->findPrinterInfo(queueName) : nullptr;
}

// `margin` less the record's unprintable margins, none below 0; a queue
// without a record has none to take.
Margin effectiveMargins(const Margin& margin, const PrinterInfo* record) {
  const PrinterInfo none;
  const PrinterInfo& clip = record ? *record : none;
  auto less = [](int32_t value, int32_t unprintable) {
    // The difference is taken in 64 bits because settings may hold extreme values that would
    // overflow 32. A margin of 10 less 4 gives 6; 3 less 4 gives 0.
    return int32_t(std::clamp<int64_t>(int64_t{value} - unprintable, 0, INT32_MAX));
  };
  return {less(margin.left, clip.clipLeft), less(margin.bottom, clip.clipBottom),
          less(margin.right, clip.clipRight), less(margin.top, clip.clipTop)};
}

IString queueOrDefault(const char* queueName) {
  return queueName && *queueName ? IString(queueName) : Printer::queryDefaultQueue();
}

// Drops the document on every way out until it has been ended.
class OpenDocument {
public:
  explicit OpenDocument(HDC dc) : dc_(dc) {}
  ~OpenDocument() {
    // Reached with a live handle after a refused step, a picture that was not drawn, or an
    // exception from the layout.
    if (dc_) DevEscape(dc_, DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr);
  }
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
  // Ends the document: true when the printer took it.
  bool end() {
    HDC dc = dc_;
    // Cleared before the call, so that the destructor does not abort a document whose end was
    // refused.
    dc_ = nullptr;
    return DevEscape(dc, DEVESC_ENDDOC, 0, nullptr, nullptr, nullptr) == DEV_OK;
  }

private:
  HDC dc_;
};

class PresentationSpace {
public:
  explicit PresentationSpace(HDC dc) : ps_(GpiCreatePS(dc, SIZEL{0, 0}, PU_ARBITRARY | GPIA_ASSOC)) {}
  ~PresentationSpace() {
    if (ps_) GpiDestroyPS(ps_);
  }
  PresentationSpace(const PresentationSpace&) = delete;
  PresentationSpace& operator=(const PresentationSpace&) = delete;
  HPS handle() const { return ps_; }

private:
  HPS ps_;
};

}  // namespace

Printer::Printer(Picture& picture, const char* queueName, const RGBGammaValue& gamma, const Margin& margin,
                 PageOrientation orientation, int32_t copies, bool smoothing, PrintType printType)
    : picture_(&picture), gamma_(gamma), margin_(margin), orientation_(orientation), smoothing_(smoothing),
      printType_(printType) {
  QueueRecord queue(queueOrDefault(queueName), IExceptionLocation{kUnit, kConstructor, 48});
  // Looked up by the name the spooler returned, since the argument may be null or empty for the
  // default queue.
  const PrinterInfo* record = recordOf(queue.info().pszName);
  // Three copies give "COP=3". The string must live until DevOpenDC returns, as the structure
  // below holds only its pointer.
  const std::string parameters = "COP=" + std::to_string(copies);
  const DEVOPENSTRUC data{queue.info().pszName, queue.driver(), queue.jobProperties(record), "PM_Q_STD",
                          picture.name(), queue.info().pszPrProc, parameters.c_str(), nullptr, nullptr};
  // The 7 counts the structure's fields in use, up to the queue processor's parameters; the two
  // null ones after them are left out.
  hdc_ = DevOpenDC(OD_QUEUED, "*", 7, &data, nullptr);
  if (!hdc_) throwMessage<IAccessError>(kNoDeviceContextMessage, IExceptionLocation{kUnit, kConstructor, 87});
  // Ownership passes only once the context is open. If the constructor throws earlier, ~Printer
  // does not run and the local record still owns the memory.
  queueInfo_ = queue.release();
  effectiveMargin_ = effectiveMargins(margin_, record);
}

Printer::~Printer() {
  if (hdc_) DevCloseDC(hdc_);
  if (queueInfo_) DosFreeMem(queueInfo_);
}

std::unique_ptr<PrinterInterface> Printer::open(Picture& picture, const char* queueName, const RGBGammaValue& gamma,
                                                const Margin& margin, PageOrientation orientation, int32_t copies,
                                                bool smoothing, PrintType printType) {
  return std::make_unique<Printer>(picture, queueName, gamma, margin, orientation, copies, smoothing, printType);
}

uint8_t Printer::print() {
  constexpr uint8_t kSent = 0, kDoesNotFit = 1, kFailed = 2;
  if (DevEscape(hdc_, DEVESC_STARTDOC, int32_t(sizeof kDocumentName - 1), kDocumentName, nullptr, nullptr) != DEV_OK)
    return kFailed;
  // Created only after the document has started, and before the presentation space, so that on a
  // failure the space is destroyed first and the abort follows.
  OpenDocument document(hdc_);
  const PresentationSpace ps(hdc_);
  int32_t page[2], resolution[2];
  // Each query reads two neighbouring values, horizontal then vertical: the page in pixels, then
  // the resolution in pixels an inch.
  if (!ps.handle() || !DevQueryCaps(hdc_, CAPS_WIDTH, 2, page) ||
      !DevQueryCaps(hdc_, CAPS_HORIZONTAL_FONT_RES, 2, resolution))
    return kFailed;
  // Tested here because layOut answers notDrawn for an unknown type, which would be reported as a
  // picture that does not fit.
  if (printType_ > 2) return kFailed;
  Layout result;
  {
    // The inner block ends the graphic context before the page is ended.
    IGraphicContext context(ps.handle());
    result = layOut(printType_, context, ISize(page[0], page[1]), ISize(resolution[0], resolution[1]), *picture_,
                    effectiveMargin_, orientation_, smoothing_, gamma_);
  }
  // An empty page is not sent: an actual-size picture that does not fit
  // is reported instead.
  if (result == Layout::notDrawn) return kDoesNotFit;
  if (result == Layout::transferFailed) return kFailed;
  if (DevEscape(hdc_, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr) != DEV_OK) return kFailed;
  return document.end() ? kSent : kFailed;
}

bool Printer::checkSize(const Picture& picture, PageOrientation orientation, const char* queueName,
                        const Margin& margin) {
  const QueueRecord queue(queueOrDefault(queueName), IExceptionLocation{kUnit, kCheckSize, 605});
  const PrinterInfo* record = recordOf(queue.info().pszName);
  const InfoContext dc(queue, record, 4);
  if (!dc.handle()) raiseApiError("DevOpenDC", WinGetLastError(), IExceptionLocation{kUnit, kCheckSize, 638});
  int32_t page[2], resolution[2];
  if (!DevQueryCaps(dc.handle(), CAPS_WIDTH, 2, page))
    raiseApiError("DevQueryCaps", WinGetLastError(), IExceptionLocation{kUnit, kCheckSize, 647});
  if (!DevQueryCaps(dc.handle(), CAPS_HORIZONTAL_FONT_RES, 2, resolution))
    raiseApiError("DevQueryCaps", WinGetLastError(), IExceptionLocation{kUnit, kCheckSize, 660});
  // The same fit as in layOut: 1200 pixels at 120 an inch take 6000 on a 600 an inch printer, and
  // an area exactly 6000 wide still fits.
  return fitsActualSize(ISize(page[0], page[1]), ISize(resolution[0], resolution[1]), picture.size(),
                        picture.resolution(), effectiveMargins(margin, record), orientation);
}

IString Printer::queryCurrentHardcopy(int32_t& formWidth, int32_t& formHeight, int32_t& leftClip, int32_t& bottomClip,
                                      int32_t& rightClip, int32_t& topClip, int32_t& pixelsWide,
                                      int32_t& pixelsHigh) {
  const QueueRecord queue(queryDefaultQueue(), IExceptionLocation{kUnit, kQueryHardcopy, 495});
  const InfoContext dc(queue, recordOf(queue.info().pszName), 3);
  if (!dc.handle()) raiseApiError("DevOpenDC", WinGetLastError(), IExceptionLocation{kUnit, kQueryHardcopy, 532});
  // With no buffer and a count of 0, the call returns how many forms there are;
  // currentHardcopyForm then needs that number.
  const int32_t count = DevQueryHardcopyCaps(dc.handle(), 0, 0, nullptr);
  if (count == DQHC_ERROR)
    raiseApiError("DevQueryHardcopyCaps", WinGetLastError(), IExceptionLocation{kUnit, kQueryHardcopy, 542});
  if (count <= 0)
    raiseApiError("DevQueryHardcopyCaps", WinGetLastError(), IExceptionLocation{kUnit, kQueryHardcopy, 549});
  // Cleared only after the raising checks: an exception leaves the caller's values untouched,
  // while a missing current form yields zeros.
  formWidth = formHeight = leftClip = bottomClip = rightClip = topClip = pixelsWide = pixelsHigh = 0;
  const std::optional<HCINFO> form = currentHardcopyForm(dc.handle(), count);
  if (!form) return IString();
  formWidth = form->cx;
  formHeight = form->cy;
  leftClip = form->xLeftClip;
  bottomClip = form->yBottomClip;
  rightClip = form->xRightClip;
  topClip = form->yTopClip;
  pixelsWide = form->xPels;
  pixelsHigh = form->yPels;
  // The length is bounded by the array, as a name that fills it may have no terminating zero.
  return IString(form->szFormname, strnlen(form->szFormname, sizeof form->szFormname));
}

IString Printer::queryDefaultQueue() { return splDefaultQueue(); }
