/*
 * Opens device contexts on print queues, answers questions about their page and forms, and carries
 * one document at a time from start to a printer job or a PDF file. DevOpenDC checks the caller's
 * data against the queue and builds a PrinterContext; DevEscape drives its document, and image
 * drawing reaches it through the PageDevice interface between start and end. System printers are
 * painted through QPrinter, which makes the copies itself. File queues paint through QPdfWriter
 * into a temporary spool file, which moves to the home folder only when the document ends well.
 * Refused calls set an error code through fail and return their error value.
 */
#include "platform/print/PrinterDC.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include "platform/gfx/Surface.h"
#include "platform/print/PrintQueue.h"
#include "platform/system/WinError.h"
#include "platform/ui/GuiThread.h"

namespace {

constexpr int32_t kMaxCopies = 999;
// Bytes of a document's name kept for its file: with " (9999).pdf" it
// stays within a file name's 255.
constexpr std::size_t kMaxFileStem = 200;
// Number 1 adds no suffix, so up to 9999 names are tried for one document name before the job
// fails.
constexpr int kMaxFileNumber = 9999;

// Lets a check set the error code and return in one statement. Callers returning a null context
// must write fail<HDC>, since T would otherwise be deduced from nullptr itself.
template <class T>
T fail(uint32_t code, T answer) {
  WinSetLastError(code);
  return answer;
}

// The part of a queue's driver name before the first ".", and the rest.
std::string driverPart(const std::string& driverName) { return driverName.substr(0, driverName.find('.')); }
// Only the first dot splits the name: "A.B.C" gives "A" and "B.C". A name without a dot has an
// empty device part.
std::string devicePart(const std::string& driverName) {
  const std::size_t dot = driverName.find('.');
  return dot == std::string::npos ? std::string() : driverName.substr(dot + 1);
}

// A null name matches only a queue without that part; an empty string does the same.
bool matchesPart(const char* given, const std::string& part) { return given ? part == given : part.empty(); }

// At most `limit` bytes of UTF-8 text, not ending inside a character.
std::string cutText(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a lead byte. With
  // limit 200 and a three-byte character at 199 to 201, byte 200 is a continuation and 199 a lead,
  // so 199 bytes remain.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// A document's name as a file name in the home folder: no folder
// separators, no hidden or empty name.
std::string fileStem(std::string name) {
  // Separators are replaced before the leading dots go: "../x" becomes ".._x" and then "_x".
  // Embedded zero bytes must go too, as they would end the path early in the C calls.
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  const std::size_t start = name.find_first_not_of('.');
  name = start == std::string::npos ? std::string() : name.substr(start);
  name = cutText(name, kMaxFileStem);
  // An empty name, or one made of dots alone, ends up here as "document".
  return name.empty() ? std::string("document") : name;
}

// HOME counts only as an absolute path; otherwise the user's password entry is asked, under the
// same condition. An empty answer makes placeFile fail the job.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir == '/') return user->pw_dir;
  return std::string();
}

// Uses stat, so a home folder that is a symbolic link to a folder is accepted.
bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Uses lstat, so a symbolic link counts as taken even when its target is gone.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The copies of "COP=n" among blank-separated parameters; 0 for a bad
// value, -1 without one.
int32_t copiesOf(const char* parameters) {
  // Telling -1 from 0 matters to DevOpenDC: without a COP item the job properties decide, while a
  // bad value fails the call.
  if (!parameters) return -1;
  int32_t copies = -1;
  const std::string text(parameters);
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further blank, find gives npos and min turns it into the text's end, so the last
    // item is taken whole and the loop stops. Doubled blanks give empty items, which match
    // nothing.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string item = text.substr(at, end - at);
    if (item.rfind("COP=", 0) == 0) {
      const std::string digits = item.substr(4);
      // At most three digits keeps the number within 999 and atoi clear of overflow: "COP=12"
      // gives 12, while "COP=", "COP=1000" and "COP=x" give 0. When several COP items are present,
      // the last one decides.
      const bool number = !digits.empty() && digits.size() <= 3 &&
                          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      copies = number ? std::atoi(digits.c_str()) : 0;
    }
    at = end + 1;
  }
  return copies;
}

// One drawing of a page, kept to print the further copies of a document
// written into a file.
struct PageDrawing {
  // The target is relative to the printable area's top left; the painter's origin must be set
  // before it is painted.
  QRectF target;
  QImage source;
  QRectF from;
};

// A queued or information context on one queue, with its document.
class PrinterContext final : public DeviceContext, public PageDevice {
public:
  PrinterContext(int32_t type, const PrintQueue& queue, const DRIVDATA& properties, std::string comment,
                 int32_t copies)
      : type_(type), queue_(queue), properties_(properties), comment_(std::move(comment)), copies_(copies),
        page_(jobPage(queue, properties)) {}
  // Closing the context in mid-document drops the document. After endDocument the flag is down, so
  // a finished file stays.
  ~PrinterContext() override {
    if (printing_) abortDocument();
  }

  // An information context offers no page to paint on.
  PageDevice* page() override { return type_ == OD_QUEUED ? this : nullptr; }
  int pageHeight() const override { return printable().height(); }
  bool drawImage(const QRectF& target, const QImage& source, const QRectF& from,
                 QPainter::CompositionMode mode) override;

  const PrintQueue& queue() const { return queue_; }
  const DRIVDATA& properties() const { return properties_; }
  int32_t type() const { return type_; }
  QSize printable() const { return page_.printable.size(); }

  int32_t startDocument(const std::string& name);
  int32_t newFrame();
  int32_t endDocument();
  int32_t abortDocument();

private:
  // The page painted on: a fresh one once the last one has ended.
  void enterPage();
  // The painter's origin at the printable area's top left.
  void toPrintableArea();
  void paint(const PageDrawing& drawing);
  bool placeFile();
  void dropSpool();

  const int32_t type_;
  // The queue and properties are copies: DevOpenDC finds the queue in a local list that is gone
  // when it returns. A context therefore keeps the forms and defaults of the moment it was opened.
  const PrintQueue queue_;
  const DRIVDATA properties_;
  const std::string comment_;
  const int32_t copies_;
  const PrintPage page_;

  bool printing_ = false;
  std::string name_;
  // "PDF" and the test printers: the document goes into a spool file,
  // which becomes the home folder's file at the end.
  std::string spoolPath_;
  std::unique_ptr<QFile> spool_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPrinter> printer_;
  // Declared after the devices it paints on, so it is destroyed before them; likewise the writer
  // goes before the file it writes to. Keep this order.
  QPainter painter_;
  // Pages begun and pages ended; the painter is on page `pagesBegun_`.
  int pagesBegun_ = 0;
  // Equal counts mean no page is open; otherwise exactly one is, and begun is ended plus one.
  int pagesEnded_ = 0;
  // The drawings of each page, for the further copies of a file.
  std::vector<std::vector<PageDrawing>> drawings_;
};

// Pages begin lazily, on the first drawing or frame after the previous page ended. A document
// whose last call before the end is a new frame thus gets no blank sheet behind it.
void PrinterContext::enterPage() {
  if (pagesEnded_ < pagesBegun_) return;
  // The first page exists as soon as the painter has begun, so only later pages ask the device for
  // a new one.
  if (pagesBegun_ > 0) {
    if (writer_) writer_->newPage();
    else printer_->newPage();
    toPrintableArea();
  }
  ++pagesBegun_;
  // A blank page gets an entry too, so the further copies repeat it.
  drawings_.emplace_back();
}

void PrinterContext::toPrintableArea() {
  // The reset keeps repeated calls from adding up: the origin is the same on each page, however
  // often it is set.
  painter_.resetTransform();
  painter_.translate(page_.printable.topLeft());
}

void PrinterContext::paint(const PageDrawing& drawing) {
  painter_.drawImage(drawing.target, drawing.source, drawing.from);
}

bool PrinterContext::drawImage(const QRectF& target, const QImage& source, const QRectF& from,
                               QPainter::CompositionMode mode) {
  if (!printing_) return fail(PMERR_ESCAPE_OUT_OF_ORDER, false);
  // Paper takes no raster operation but the plain copy.
  if (mode != QPainter::CompositionMode_Source) return fail(PMERR_INV_RASTER_OP, false);
  // Comes after both checks, so a refused drawing does not begin a page.
  enterPage();
  // Grayscale is made in the image itself, which serves file output as well, where the writer is
  // given no colour mode. Kept drawings hold the converted image.
  PageDrawing drawing{target, properties_.colorMode == 0 ? source.convertToFormat(QImage::Format_Grayscale8) : source,
                      from};
  paint(drawing);
  // Painted first, because the drawing is moved away here. A single copy keeps nothing, and a
  // system printer repeats the pages on its own.
  if (writer_ && copies_ > 1) drawings_.back().push_back(std::move(drawing));
  return true;
}

int32_t PrinterContext::startDocument(const std::string& name) {
  if (type_ != OD_QUEUED) return fail(PMERR_INV_DC_TYPE, DEVESC_ERROR);
  if (printing_) return fail(PMERR_ESCAPE_OUT_OF_ORDER, DEVESC_ERROR);
  name_ = name;
  // The job's comment, if there is one, is the visible title; the document name still names the
  // file and the creator.
  const QString title = QString::fromStdString(comment_.empty() ? name : comment_);
  if (queue_.output == PrintQueue::pdfFile) {
    std::string path = QDir::tempPath().toStdString() + "/vlprint-XXXXXX";
    // mkostemp creates the file and writes its unique name over the X's in place. The descriptor
    // is only needed for that and is closed, as QFile opens the path again.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return fail(PMERR_SPL_PRINT_FAILED, DEVESC_ERROR);
    ::close(fd);
    spoolPath_ = path;
    spool_ = std::make_unique<QFile>(QString::fromStdString(path));
    if (!spool_->open(QIODevice::WriteOnly)) {
      dropSpool();
      return fail(PMERR_SPL_PRINT_FAILED, DEVESC_ERROR);
    }
    writer_ = std::make_unique<QPdfWriter>(spool_.get());
    // Resolution and layout have to be set before the painter begins, so that the first page
    // already has them.
    writer_->setResolution(properties_.resolution);
    writer_->setPageLayout(page_.sheet);
    writer_->setTitle(title);
    writer_->setCreator(QString::fromStdString(name));
    if (!painter_.begin(writer_.get())) {
      dropSpool();
      return fail(PMERR_SPL_PRINT_FAILED, DEVESC_ERROR);
    }
  } else {
    const QString queueName = QString::fromStdString(queue_.name);
    // The printer is looked up on the GUI thread, while the QPrinter itself is made and painted on
    // the calling thread.
    const QPrinterInfo info = callOnGuiThread([&] { return QPrinterInfo::printerInfo(queueName); });
    if (info.isNull()) return fail(PMERR_INV_LOGICAL_ADDRESS, DEVESC_ERROR);
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer_->setDocName(title);
    printer_->setCreator(QString::fromStdString(name));
    printer_->setResolution(properties_.resolution);
    // Full page puts the device's origin at the sheet's corner. The shift in toPrintableArea is
    // measured from there and would be off without it.
    printer_->setFullPage(true);
    printer_->setPageLayout(page_.sheet);
    printer_->setColorMode(properties_.colorMode ? QPrinter::Color : QPrinter::GrayScale);
    printer_->setDuplex(properties_.duplex == 1   ? QPrinter::DuplexLongSide
                        : properties_.duplex == 2 ? QPrinter::DuplexShortSide
                                                  : QPrinter::DuplexNone);
    printer_->setCopyCount(copies_);
    // Any format but the native one would not go to the queue, so it is refused before painting.
    if (printer_->outputFormat() != QPrinter::NativeFormat || !painter_.begin(printer_.get())) {
      printer_.reset();
      return fail(PMERR_SPL_PRINT_FAILED, DEVESC_ERROR);
    }
  }
  // The bits are sent as they are: no lossy compression, no smoothing of
  // a stretched transfer.
  painter_.setRenderHint(QPainter::LosslessImageRendering);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // enterPage does not set the origin for a first page, so it is set here.
  toPrintableArea();
  // Raised only once the device is painting: after any failed start the context is idle and may
  // start again.
  printing_ = true;
  pagesBegun_ = pagesEnded_ = 0;
  drawings_.clear();
  enterPage();
  return DEV_OK;
}

// Entering the page first makes a frame without drawings a blank page. Start, draw, frame, frame
// gives two pages, the second one blank.
int32_t PrinterContext::newFrame() {
  if (!printing_) return fail(PMERR_ESCAPE_OUT_OF_ORDER, DEVESC_ERROR);
  enterPage();
  ++pagesEnded_;
  return DEV_OK;
}

int32_t PrinterContext::endDocument() {
  if (!printing_) return fail(PMERR_ESCAPE_OUT_OF_ORDER, DEVESC_ERROR);
  // Lowered before the work, so that the document counts as over even if a later step fails, and
  // the destructor does not abort it again.
  printing_ = false;
  if (printer_) {
    const bool ended = painter_.end();
    // The state is read after the painter has ended and before the printer is released.
    const bool failed = !ended || printer_->printerState() == QPrinter::Error;
    printer_.reset();
    return failed ? fail(PMERR_SPL_PRINT_FAILED, DEVESC_ERROR) : DEV_OK;
  }
  // Each further copy repeats every page; the writer keeps each image once.
  for (int32_t copy = 1; copy < copies_; ++copy)
    for (const std::vector<PageDrawing>& page : drawings_) {
      // Needed before the first repeated page too, as the painter is still on the last original
      // one. Pages A and B with three copies give A B A B A B.
      writer_->newPage();
      toPrintableArea();
      for (const PageDrawing& drawing : page) paint(drawing);
    }
  drawings_.clear();
  // Ending the painter completes the PDF, so it comes before the flush and the error check. Those
  // catch writes that failed, for example on a full disk, and such a file never reaches the home
  // folder.
  const bool ended = painter_.end();
  writer_.reset();
  const bool written = ended && spool_->flush() && spool_->error() == QFileDevice::NoError;
  spool_->close();
  if (!written) {
    dropSpool();
    return fail(PMERR_SPL_PRINT_FAILED, DEVESC_ERROR);
  }
  return placeFile() ? DEV_OK : DEVESC_ERROR;
}

// Moves the closed spool file to the first free name: "report.pdf", then "report (2).pdf", "report
// (3).pdf" and so on. It sets the error code itself, and each failing path deletes the spool file.
bool PrinterContext::placeFile() {
  const std::string home = homeFolder();
  if (home.empty() || !isFolder(home)) {
    dropSpool();
    return fail(PMERR_SPL_NO_HOME_FOLDER, false);
  }
  const std::string stem = home + "/" + fileStem(name_);
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    const std::string target = stem + (number > 1 ? " (" + std::to_string(number) + ")" : std::string()) + ".pdf";
    if (exists(target)) continue;
    if (DosMove(spoolPath_.c_str(), target.c_str()) == 0) {
      // The path is forgotten once the file has moved, so that a later dropSpool has nothing to
      // delete.
      spoolPath_.clear();
      spool_.reset();
      return true;
    }
    // Taken meanwhile: the next number; anything else ends the job.
    if (!exists(target)) break;
  }
  dropSpool();
  return fail(PMERR_SPL_PRINT_FAILED, false);
}

int32_t PrinterContext::abortDocument() {
  if (!printing_) return fail(PMERR_ESCAPE_OUT_OF_ORDER, DEVESC_ERROR);
  printing_ = false;
  drawings_.clear();
  if (printer_) {
    // The job is aborted before the painter ends, since ending first would complete it.
    printer_->abort();
    painter_.end();
    printer_.reset();
    return DEV_OK;
  }
  dropSpool();
  return DEV_OK;
}

// Undoes a file document from any stage, including a half-finished start. The painter ends before
// its writer goes, the writer before its file, and the file is removed last.
void PrinterContext::dropSpool() {
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  spool_.reset();
  if (!spoolPath_.empty()) ::unlink(spoolPath_.c_str());
  spoolPath_.clear();
}

// Null for a null handle and for a context of another kind; callers look at the handle to pick the
// error code.
PrinterContext* printerContext(HDC dc) { return dynamic_cast<PrinterContext*>(dc); }

// The screen, for a memory context: its size and pixels an inch.
struct ScreenCaps {
  // These defaults are the answer when there is no screen: no size, and 96 pixels an inch.
  int32_t width = 0, height = 0;
  int32_t xResolution = 96, yResolution = 96;
};

// Atomic because it may be set on one thread and read on another. Negative means no override.
std::atomic<int32_t> screenResolutionForTesting{-1};

ScreenCaps screenCaps() {
  const int32_t resolution = screenResolutionForTesting.load();
  return callOnGuiThread([resolution] {
    ScreenCaps caps;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      caps.width = screen->geometry().width();
      caps.height = screen->geometry().height();
      caps.xResolution = int32_t(std::lround(screen->logicalDotsPerInchX()));
      caps.yResolution = int32_t(std::lround(screen->logicalDotsPerInchY()));
    }
    // Zero counts as an override, so the test is for not negative. The size stays the screen's
    // own.
    if (resolution >= 0) caps.xResolution = caps.yResolution = resolution;
    return caps;
  });
}

// The name of a form within HCINFO's 32 bytes.
void copyFormName(char (&target)[32], const QString& name) {
  // Cutting to 31 bytes leaves room for the terminating zero, and the cleared buffer supplies it.
  const std::string text = cutText(name.toStdString(), sizeof target - 1);
  std::memset(target, 0, sizeof target);
  std::memcpy(target, text.data(), text.size());
}

HCINFO formInfo(const PrintForm& form, const DRIVDATA& properties, bool current) {
  const PrintPage page = printPage(form.size, form.clip, properties.orientation, properties.resolution);
  const QRectF sheet = page.sheet.fullRect(QPageLayout::Millimeter);
  const QMarginsF strips = turnedClip(form.clip, properties.orientation);
  HCINFO info{};
  copyFormName(info.szFormname, form.size.name());
  info.cx = int32_t(std::lround(sheet.width()));
  info.cy = int32_t(std::lround(sheet.height()));
  info.xLeftClip = int32_t(std::lround(strips.left()));
  info.yBottomClip = int32_t(std::lround(strips.bottom()));
  // Right and top are distances from the left and bottom edges, not strip widths. An upright sheet
  // of 210 by 297 with strips of 5 gives left 5, bottom 5, right 205 and top 292.
  info.xRightClip = int32_t(std::lround(sheet.width() - strips.right()));
  info.yTopClip = int32_t(std::lround(sheet.height() - strips.top()));
  info.xPels = page.printable.width();
  info.yPels = page.printable.height();
  info.flAttributes = HCAPS_SELECTABLE | (current ? HCAPS_CURRENT : 0);
  return info;
}

}  // namespace

HDC DevOpenDC(int32_t type, const char* token, int32_t count, const DEVOPENSTRUC* data, HDC compatible) {
  (void)compatible;
  // A memory context needs no queue, so count and data are not looked at.
  if (type == OD_MEMORY) return DevOpenDC(OD_MEMORY, token);
  if ((type != OD_QUEUED && type != OD_INFO) || !token || std::strcmp(token, "*") != 0)
    return fail<HDC>(PMERR_INV_DC_TYPE, nullptr);
  // A queued context must reach at least the data type, the fourth field; an information context
  // needs only the first three.
  const int32_t least = type == OD_QUEUED ? 4 : 3;
  if (!data || count < least || count > 9) return fail<HDC>(PMERR_INV_DEVOPEN_DATA, nullptr);
  const PrintQueueList list = printQueues();
  const PrintQueue* queue = list.find(data->pszLogAddress);
  if (!queue) return fail<HDC>(PMERR_INV_LOGICAL_ADDRESS, nullptr);
  if (!data->pszDriverName || driverPart(queue->driverName) != data->pszDriverName)
    return fail<HDC>(PMERR_INV_DRIVER_NAME, nullptr);
  if (data->pdriv && !validJobProperties(data->pdriv)) return fail<HDC>(PMERR_INV_DRIVER_DATA, nullptr);
  const DRIVDATA properties = data->pdriv ? *data->pdriv : queue->defaults;
  if (type == OD_QUEUED && (!data->pszDataType || std::strcmp(data->pszDataType, "PM_Q_STD") != 0))
    return fail<HDC>(PMERR_INV_DEVOPEN_DATA, nullptr);
  // A field beyond the count is treated as null: with count 5 the comment at index 4 is taken,
  // while the processor and its parameters are not.
  const auto field = [&](int32_t index, const char* value) { return count > index && value ? value : nullptr; };
  const char* comment = field(4, data->pszComment);
  const char* processor = field(5, data->pszQueueProcName);
  if (processor && *processor && queue->processor != processor) return fail<HDC>(PMERR_INV_DEVOPEN_DATA, nullptr);
  int32_t copies = copiesOf(field(6, data->pszQueueProcParams));
  // Copies in the parameters win over those in the job properties. A bad item gave 0, which is not
  // replaced here and fails the range check below.
  if (copies < 0) copies = properties.copies;
  if (copies < 1 || copies > kMaxCopies) return fail<HDC>(PMERR_INV_DEVOPEN_DATA, nullptr);
  return new PrinterContext(type, *queue, properties, comment ? comment : "", copies);
}

bool DevQueryCaps(HDC dc, int32_t first, int32_t count, int32_t* values) {
  if (!dc) return fail(PMERR_INV_HDC, false);
  if (count < 0 || (count > 0 && !values)) return fail(PMERR_INV_LENGTH_OR_COUNT, false);
  int32_t width, height, xResolution, yResolution;
  if (const PrinterContext* printer = printerContext(dc)) {
    const QSize area = printer->printable();
    width = area.width();
    height = area.height();
    // A printer has one resolution for both directions.
    xResolution = yResolution = printer->properties().resolution;
  } else {
    const ScreenCaps screen = screenCaps();
    width = screen.width;
    height = screen.height;
    xResolution = screen.xResolution;
    yResolution = screen.yResolution;
  }
  // Answers are gathered first, so an unknown item leaves the caller's array untouched. Items 3
  // and 4 can be asked together, but a count of 3 from there reaches 5 and fails.
  std::vector<int32_t> answers;
  // The 64-bit counter keeps first + count from overflowing near the top of the 32-bit range.
  for (int64_t item = first; item < int64_t{first} + count; ++item) {
    switch (item) {
      case CAPS_WIDTH: answers.push_back(width); break;
      case CAPS_HEIGHT: answers.push_back(height); break;
      // Pixels an inch as pixels a metre, rounded.
      case CAPS_HORIZONTAL_RESOLUTION: answers.push_back(int32_t((int64_t(xResolution) * 10000 + 127) / 254)); break;
      case CAPS_HORIZONTAL_FONT_RES: answers.push_back(xResolution); break;
      case CAPS_VERTICAL_FONT_RES: answers.push_back(yResolution); break;
      default: return fail(PMERR_INV_LENGTH_OR_COUNT, false);
    }
  }
  std::copy(answers.begin(), answers.end(), values);
  return true;
}

void setScreenResolutionForTesting(int32_t pixelsAnInch) { screenResolutionForTesting = pixelsAnInch; }

int32_t DevQueryHardcopyCaps(HDC dc, int32_t first, int32_t count, HCINFO* forms) {
  const PrinterContext* printer = printerContext(dc);
  if (!printer) return fail(dc ? PMERR_INV_DC_TYPE : PMERR_INV_HDC, DQHC_ERROR);
  if (first < 0 || count < 0 || (count > 0 && !forms)) return fail(PMERR_INV_LENGTH_OR_COUNT, DQHC_ERROR);
  const std::vector<PrintForm>& all = printer->queue().forms;
  // Asking for the number ignores `first` and needs no array.
  if (count == 0) return int32_t(all.size());
  // When the paper is none of the forms this is empty, equals no index, and no form is marked
  // current.
  const std::optional<std::size_t> current = currentForm(printer->queue(), printer->properties());
  int32_t written = 0;
  // Stops at the end of the list: of four forms, first 2 and count 5 writes two. A start past the
  // end writes none and answers 0.
  for (std::size_t i = std::size_t(first); i < all.size() && written < count; ++i, ++written)
    forms[written] = formInfo(all[i], printer->properties(), current == i);
  return written;
}

int32_t DevEscape(HDC dc, int32_t code, int32_t inCount, const void* inData, int32_t* outCount, void*) {
  if (outCount) *outCount = 0;
  PrinterContext* printer = printerContext(dc);
  if (!printer) return fail(dc ? PMERR_INV_DC_TYPE : PMERR_INV_HDC, DEVESC_ERROR);
  switch (code) {
    case DEVESC_STARTDOC:
      if (inCount < 0 || (inCount > 0 && !inData)) return fail(PMERR_INV_LENGTH_OR_COUNT, DEVESC_ERROR);
      // The name is taken by length, as it has no terminating zero, and may hold any bytes;
      // fileStem makes it fit for a file.
      return printer->startDocument(inCount ? std::string(static_cast<const char*>(inData), std::size_t(inCount))
                                            : std::string());
    // An information context can never start a document, so these three escapes answer it with the
    // out-of-order error.
    case DEVESC_NEWFRAME: return printer->newFrame();
    case DEVESC_ENDDOC: return printer->endDocument();
    case DEVESC_ABORTDOC: return printer->abortDocument();
    default: return fail(PMERR_INV_ESCAPE_CODE, DEVESC_ERROR);
  }
}

namespace {

// The page-setup dialog on a printer set from the block; the block takes
// the paper and orientation chosen when the user accepts. GUI thread.
int32_t editJobProperties(const PrintQueue& queue, DRIVDATA& block) {
  const QPrinterInfo info = queue.output == PrintQueue::systemPrinter
                                ? QPrinterInfo::printerInfo(QString::fromStdString(queue.name))
                                : QPrinterInfo();
  // The dialog edits this temporary printer and sends nothing to it; it only carries the page
  // layout in and out.
  QPrinter printer(info, QPrinter::HighResolution);
  if (queue.output == PrintQueue::pdfFile) printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageLayout(jobPage(queue, block).sheet);
  QPageSetupDialog dialog(&printer, QApplication::activeWindow());
  // Job properties hold no margins (the program keeps its own): their box
  // is not offered.
  if (auto* margin = dialog.findChild<QWidget*>("topMargin"))
    if (auto* box = qobject_cast<QGroupBox*>(margin->parentWidget())) box->hide();
  if (dialog.exec() != QDialog::Accepted) return DPDM_NONE;
  const QPageLayout chosen = printer.pageLayout();
  // The page size is that of the upright sheet whatever the orientation, which the block stores
  // separately. A width of 210 mm is stored as 21000.
  const QSizeF paper = chosen.pageSize().size(QPageSize::Millimeter);
  // Changes go to a copy, so the caller's block is replaced as a whole or not at all.
  DRIVDATA edited = block;
  edited.paperWidth = hundredths(paper.width());
  edited.paperHeight = hundredths(paper.height());
  edited.orientation = chosen.orientation() == QPageLayout::Landscape ? 1 : 0;
  // A paper the dialog allows and the block cannot hold keeps the old one.
  if (validJobProperties(&edited)) block = edited;
  return DEV_OK;
}

}  // namespace

int32_t DevPostDeviceModes(DRIVDATA* block, const char* driverName, const char* deviceName, const char* printerName,
                           uint32_t options) {
  if (options != DPDM_POSTJOBPROP) return fail(PMERR_INV_DEVOPEN_DATA, DPDM_ERROR);
  const PrintQueueList list = printQueues();
  const PrintQueue* queue = list.find(printerName);
  if (!queue) return fail(PMERR_INV_LOGICAL_ADDRESS, DPDM_ERROR);
  if (!driverName || driverPart(queue->driverName) != driverName) return fail(PMERR_INV_DRIVER_NAME, DPDM_ERROR);
  if (!matchesPart(deviceName, devicePart(queue->driverName))) return fail(PMERR_INV_DEVICE_NAME, DPDM_ERROR);
  // The names are checked first, so even a question for the size fails for an unknown printer.
  if (!block) return int32_t(sizeof(DRIVDATA));
  if (!validJobProperties(block)) return fail(PMERR_INV_DRIVER_DATA, DPDM_ERROR);
  // The lambda may refer to the local queue list and the caller's block because the hand-over
  // returns the editor's answer, so both outlive its run.
  return callOnGuiThread([&] { return editJobProperties(*queue, *block); });
}
