/*
 * Gathers the print queues a program can offer, each with its papers and default job settings, and
 * turns job settings into page geometry in pixels. A list is read afresh on the GUI thread, from
 * the system's printers or from a fixed test set, with a PDF file queue appended either way. A
 * caller finds a queue by name, starts from its default block, and has the block checked before a
 * page is computed from it. Paper sizes travel as whole hundredths of a millimetre, which lets a
 * block be matched back to its form.
 */
#include "platform/print/PrintQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/GuiThread.h"

namespace {

constexpr int32_t kFileResolution = 300;
constexpr int32_t kMaxPaper = 1000000;  // 10 m in hundredths of a millimetre
constexpr int32_t kMaxResolution = 9600;
constexpr int32_t kMaxCopies = 999;

// `lock` guards both fields, since the switch may be set on one thread while the GUI thread reads
// the queues.
struct TestPrinterHook {
  std::mutex lock;
  bool on = false;
  std::string defaultQueue;
} testPrinters;

DRIVDATA makeDefaults(const std::string& printer, const QPageSize& paper, int32_t resolution, int32_t colorMode,
                      int32_t duplex) {
  DRIVDATA block{};
  block.cb = sizeof block;
  block.lVersion = kJobPropertiesVersion;
  // The block starts zeroed and the copy stops one byte short, so a longer printer name is cut but
  // still ends in a null.
  std::strncpy(block.szDeviceName, printer.c_str(), sizeof block.szDeviceName - 1);
  const QSizeF size = paper.size(QPageSize::Millimeter);
  block.paperWidth = hundredths(size.width());
  block.paperHeight = hundredths(size.height());
  block.orientation = 0;
  block.resolution = resolution;
  block.colorMode = colorMode;
  block.duplex = duplex;
  block.copies = 1;
  return block;
}

QPageSize millimetres(double width, double height, const char* name) {
  return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString::fromLatin1(name), QPageSize::ExactMatch);
}

PrintQueue fileQueue(const char* name, const char* description, const char* driver,
                     std::vector<PrintForm> forms, const QPageSize& paper, int32_t resolution) {
  PrintQueue queue;
  queue.name = name;
  queue.description = description;
  queue.driverName = driver;
  queue.processor = "PDF";
  queue.output = PrintQueue::pdfFile;
  queue.forms = std::move(forms);
  queue.defaults = makeDefaults(name, paper, resolution, 1, 0);
  return queue;
}

std::vector<PrintQueue> testQueues() {
  const QMarginsF laserClip(4, 7, 5, 6);  // left, top, right, bottom
  std::vector<PrintForm> laser = {{QPageSize(QPageSize::A4), laserClip},
                                  {QPageSize(QPageSize::Letter), laserClip},
                                  {QPageSize(QPageSize::A5), laserClip}};
  std::vector<PrintForm> photo = {{millimetres(102, 152, "4x6"), QMarginsF()},
                                  {millimetres(127, 178, "5x7"), QMarginsF()}};
  std::vector<PrintQueue> queues;
  queues.push_back(fileQueue("Laser", "Office laser", "LASERJET.Office Laser", laser, QPageSize(QPageSize::A4), 300));
  // The default postcard is not among the photo forms, so currentForm finds no match for this
  // queue's own defaults and jobPage takes the first form's margins.
  queues.push_back(fileQueue("Photo", "Photo printer", "INKJET.Photo Jet", photo, millimetres(100, 148, "Postcard"),
                             600));
  return queues;
}

// Automatic duplex counts as long-side; modes not named here become 0, one-sided.
int32_t duplexOf(QPrinter::DuplexMode mode) {
  switch (mode) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: return 1;
    case QPrinter::DuplexShortSide: return 2;
    default: return 0;
  }
}

// A system printer as a queue: its page sizes with the margins its device
// cannot print, its default paper, resolution, colour and duplex.
PrintQueue systemQueue(const QPrinterInfo& info) {
  PrintQueue queue;
  queue.name = info.printerName().toStdString();
  queue.description = info.description().isEmpty() ? queue.name : info.description().toStdString();
  const QString model = info.makeAndModel().isEmpty() ? info.printerName() : info.makeAndModel();
  queue.driverName = "CUPS." + model.toStdString();
  queue.processor = "CUPS";
  queue.output = PrintQueue::systemPrinter;
  QPrinter printer(info, QPrinter::HighResolution);
  for (const QPageSize& size : info.supportedPageSizes()) {
    // The minimum margins depend on the page size, so each size is set on the printer first; a
    // size it refuses does not become a form.
    if (!printer.setPageSize(size)) continue;
    QPageLayout layout = printer.pageLayout();
    // turnedClip expects margins of the upright sheet, in millimetres, whatever the printer's
    // current layout is.
    layout.setOrientation(QPageLayout::Portrait);
    layout.setUnits(QPageLayout::Millimeter);
    queue.forms.push_back({size, layout.minimumMargins()});
  }
  QPageSize paper = info.defaultPageSize();
  if (!paper.isValid()) paper = queue.forms.empty() ? QPageSize(QPageSize::A4) : queue.forms.front().size;
  // Clamped to the range validJobProperties accepts for a resolution.
  queue.defaults = makeDefaults(queue.name, paper, std::clamp(printer.resolution(), 1, kMaxResolution),
                                info.defaultColorMode() == QPrinter::GrayScale ? 0 : 1,
                                duplexOf(info.defaultDuplexMode()));
  return queue;
}

PrintQueueList readQueues() {
  PrintQueueList list;
  std::string testDefault;
  bool useTestPrinters;
  {
    // The lock covers only the copying of the two settings, not the slow printer queries below.
    std::lock_guard<std::mutex> hold(testPrinters.lock);
    useTestPrinters = testPrinters.on;
    testDefault = testPrinters.defaultQueue;
  }
  if (useTestPrinters) {
    list.queues = testQueues();
    list.defaultQueue = testDefault;
  } else {
    // A system printer called "PDF" is left out because find compares names and the file queue
    // appended below must own that one.
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
      if (!info.printerName().isEmpty() && info.printerName() != "PDF") list.queues.push_back(systemQueue(info));
    list.defaultQueue = QPrinterInfo::defaultPrinterName().toStdString();
  }
  std::vector<PrintForm> pdf;
  for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5})
    pdf.push_back({QPageSize(id), QMarginsF()});
  list.queues.push_back(fileQueue("PDF", "PDF file in the home folder", "PDF.PDF file", pdf, QPageSize(QPageSize::A4),
                                  kFileResolution));
  // An empty or unlisted default falls back to "PDF", which is in the list by now, so the default
  // always names a listed queue.
  if (list.defaultQueue.empty() || !list.find(list.defaultQueue.c_str())) list.defaultQueue = "PDF";
  return list;
}

}  // namespace

// The result points into this list's own `queues`: it must not outlive the list or a change to
// that vector. Names compare case-sensitively and the first match wins.
const PrintQueue* PrintQueueList::find(const char* name) const {
  if (!name) return nullptr;
  for (const PrintQueue& queue : queues)
    if (queue.name == name) return &queue;
  return nullptr;
}

PrintQueueList printQueues() { return callOnGuiThread(readQueues); }

void setTestPrintersForTesting(bool on, const char* defaultQueue) {
  std::lock_guard<std::mutex> hold(testPrinters.lock);
  testPrinters.on = on;
  // A null name, or switching off, stores an empty default, which readQueues turns into "PDF".
  testPrinters.defaultQueue = on && defaultQueue ? defaultQueue : "";
}

int32_t hundredths(double millimetres) { return int32_t(std::lround(millimetres * 100)); }

bool validJobProperties(const DRIVDATA* block) {
  // The size is tested before any later field is read, so a shorter block is rejected early; a
  // larger `cb` passes.
  if (!block || block->cb < sizeof(DRIVDATA) || block->lVersion != kJobPropertiesVersion) return false;
  auto within = [](int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; };
  // Paper sides run from 100, which is 1 mm, to kMaxPaper.
  return within(block->paperWidth, 100, kMaxPaper) && within(block->paperHeight, 100, kMaxPaper) &&
         within(block->orientation, 0, 1) && within(block->resolution, 1, kMaxResolution) &&
         within(block->colorMode, 0, 1) && within(block->duplex, 0, 2) && within(block->copies, 1, kMaxCopies);
}

// ExactMatch keeps the given size instead of snapping to a standard paper a little larger or
// smaller.
QPageSize paperOf(const DRIVDATA& properties) {
  return QPageSize(QSizeF(properties.paperWidth / 100.0, properties.paperHeight / 100.0), QPageSize::Millimeter,
                   QString(), QPageSize::ExactMatch);
}

std::optional<std::size_t> currentForm(const PrintQueue& queue, const DRIVDATA& properties) {
  for (std::size_t i = 0; i < queue.forms.size(); ++i) {
    const QSizeF size = queue.forms[i].size.size(QPageSize::Millimeter);
    // Both sides are rounded to whole hundredths before comparing, so 215.9 mm matches 21590
    // despite floating-point error. Orientation plays no part: the block holds the upright sheet,
    // and swapped sides do not match.
    if (hundredths(size.width()) == properties.paperWidth && hundredths(size.height()) == properties.paperHeight)
      return i;
  }
  return std::nullopt;
}

QMarginsF turnedClip(const QMarginsF& clip, int32_t orientation) {
  if (orientation == 0) return clip;
  // The sheet's bottom strip becomes the page's left one, its left the top,
  // its top the right and its right the bottom.
  return QMarginsF(clip.bottom(), clip.left(), clip.top(), clip.right());
}

PrintPage printPage(const QPageSize& paper, const QMarginsF& clip, int32_t orientation, int32_t resolution) {
  PrintPage page;
  page.sheet = QPageLayout(paper, orientation ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                           QPageLayout::Millimeter);
  // Full-page mode keeps the layout's origin at the sheet's corner; the unprintable strips are
  // taken off separately below.
  page.sheet.setMode(QPageLayout::FullPageMode);
  page.pixels = page.sheet.fullRectPixels(resolution).size();
  const QMarginsF strips = turnedClip(clip, orientation);
  // Each strip is rounded on its own: at 300 dots per inch, 7 mm is 82.68 and gives 83 pixels, 4
  // mm gives 47.
  auto pixels = [&](double millimetres) { return int(std::lround(millimetres * resolution / 25.4)); };
  const int left = pixels(strips.left()), top = pixels(strips.top());
  // Strips wider than a very small sheet leave a width of zero, not a negative one.
  const int width = std::max(0, page.pixels.width() - left - pixels(strips.right()));
  const int height = std::max(0, page.pixels.height() - top - pixels(strips.bottom()));
  page.printable = QRect(left, top, width, height);
  return page;
}

PrintPage jobPage(const PrintQueue& queue, const DRIVDATA& properties) {
  const std::optional<std::size_t> form = currentForm(queue, properties);
  // A paper that matches no form borrows the first form's margins; a queue without forms prints to
  // the edges.
  const QMarginsF clip = form ? queue.forms[*form].clip : queue.forms.empty() ? QMarginsF() : queue.forms[0].clip;
  return printPage(paperOf(properties), clip, properties.orientation, properties.resolution);
}
