#pragma once
// Inside the layer only (includes Qt): the print queues as the spooler and
// the printer device contexts see them, and the page geometry of a job.
#include <optional>
#include <string>
#include <vector>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>

#include "platform/print/Spooler.h"

// One paper a printer takes: its size and the unprintable strips along the
// edges of the upright sheet, in millimetres.
struct PrintForm {
  QPageSize size;
  QMarginsF clip;
};

struct PrintQueue {
  // "PDF" and the test printers write PDF files into the home folder; a
  // system printer is Qt's printer of the queue's name.
  enum Output { systemPrinter, pdfFile };

  std::string name;
  std::string description;
  std::string driverName;
  std::string processor;
  Output output = pdfFile;
  // The forms in the printer's order.
  std::vector<PrintForm> forms;
  DRIVDATA defaults{};
};

struct PrintQueueList {
  std::vector<PrintQueue> queues;
  std::string defaultQueue;

  // Null when no queue has that name.
  const PrintQueue* find(const char* name) const;
};

// The queues as they are now (read on the GUI thread).
PrintQueueList printQueues();

// Whether `block` is a valid job-properties block (Spooler.h).
bool validJobProperties(const DRIVDATA* block);
// The paper of a block.
QPageSize paperOf(const DRIVDATA& properties);
// The form of the queue whose paper the block names; none when the block's
// paper is none of them.
std::optional<std::size_t> currentForm(const PrintQueue& queue, const DRIVDATA& properties);
// A page in device pixels: the whole sheet, as Qt's writers make it, and
// its printable area, from the sheet's top left.
struct PrintPage {
  // The sheet in its orientation, with no margins.
  QPageLayout sheet;
  QSize pixels;
  QRect printable;
};
// `paper` turned to `orientation` (0 portrait, 1 landscape) at `resolution`
// within the strips `clip` of the upright sheet (millimetres).
PrintPage printPage(const QPageSize& paper, const QMarginsF& clip, int32_t orientation, int32_t resolution);
// The page of a job: the block's paper within the clip of its form (of the
// first form for a paper none of them has).
PrintPage jobPage(const PrintQueue& queue, const DRIVDATA& properties);
// The margins of `clip` (of the upright sheet) on the page turned to
// `orientation`: a landscape page has the sheet turned a quarter to the
// left, so its left strip is the sheet's bottom one.
QMarginsF turnedClip(const QMarginsF& clip, int32_t orientation);
// Hundredths of a millimetre, rounded.
int32_t hundredths(double millimetres);
