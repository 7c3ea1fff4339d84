#pragma once
// The spooler: the print queues of this computer and their job properties.
//
// The queues are the system's printers (Qt's printers, that is CUPS), in
// the order Qt lists them, followed by "PDF", a print-to-file printer that
// is always there: each of its jobs becomes a new PDF file in the user's
// home folder, named after the job's document ("name.pdf", else
// "name (2).pdf" and so on; nothing is overwritten). Every queue has one
// printer of the same name. The default queue is the system's default
// printer when it is listed, else "PDF".
//
// Records come back packed into the caller's buffer: the fixed records
// first, then the texts and job-property blocks they point to.
//
// Threads: any thread. The printers are read on the GUI thread (through the
// hand-over), so a caller on the GUI thread never waits for another one.
#include <cstdint>

#include "platform/base/IString.h"
#include "platform/system/DosFile.h"

// The spooler's answers, beside ERROR_INVALID_LEVEL.
inline constexpr uint32_t ERROR_MORE_DATA = 234;            // some records did not fit
inline constexpr uint32_t NERR_BufTooSmall = 2123;          // not even one record fits
inline constexpr uint32_t NERR_QNotFound = 2150;            // no queue of that name
inline constexpr uint32_t NERR_InvalidComputer = 2351;      // only this computer is known

// SplEnumPrinter's kinds of print destination.
inline constexpr uint32_t SPL_PR_QUEUE = 1;

// Job properties: a printer's settings for a job as one block (the driver
// data). `cb` is the block's length in bytes and comes first; a block is
// valid when `cb` covers these fields, `lVersion` is kJobPropertiesVersion
// and every value is within its range.
inline constexpr uint32_t kJobPropertiesVersion = 1;
struct DRIVDATA {
  uint32_t cb;
  uint32_t lVersion;
  // The printer the block was made for.
  char szDeviceName[32];
  // Of the sheet held upright, in hundredths of a millimetre, 1 to 10 m.
  int32_t paperWidth;
  int32_t paperHeight;
  int32_t orientation;  // 0 portrait, 1 landscape
  int32_t resolution;   // pixels an inch, 1 to 9600
  int32_t colorMode;    // 0 grey, 1 colour
  int32_t duplex;       // 0 one-sided, 1 long edge, 2 short edge
  int32_t copies;       // 1 to 999; a job's "COP=" overrides it
};

// A queue at information level 3.
struct PRQINFO3 {
  const char* pszName;
  // The printer's description.
  const char* pszComment;
  // The printers that serve the queue, separated by ",".
  const char* pszPrinters;
  // A driver name and a device name joined by ".".
  const char* pszDriverName;
  const char* pszPrProc;
  // The queue's default job properties.
  DRIVDATA* pDriverData;
};

// A print destination at level 0.
struct PRINTERINFO {
  uint32_t flType;  // SPL_PR_QUEUE
  // Null: this computer.
  const char* pszComputerName;
  const char* pszPrintDestinationName;
  const char* pszDescription;
  const char* pszLocalName;
};

// Every queue at level 3 into `buffer` (`size` bytes). `returned` gets the
// records written, `total` the queues there are, `needed` the bytes all of
// them take. Answers 0, ERROR_MORE_DATA or NERR_BufTooSmall when they do
// not all fit, ERROR_INVALID_LEVEL, or NERR_InvalidComputer for a computer
// name other than null or empty.
uint32_t SplEnumQueue(const char* computer, uint32_t level, void* buffer, uint32_t size, uint32_t* returned,
                      uint32_t* total, uint32_t* needed, void* reserved);
// One queue at level 3; `needed` gets its size. Answers 0, NERR_BufTooSmall
// when it does not fit, NERR_QNotFound, ERROR_INVALID_LEVEL or
// NERR_InvalidComputer.
uint32_t SplQueryQueue(const char* computer, const char* queueName, uint32_t level, void* buffer, uint32_t size,
                       uint32_t* needed);
// The print destinations of the kinds in `types` (SPL_PR_QUEUE: the
// queues) at level 0, answered as SplEnumQueue does.
uint32_t SplEnumPrinter(const char* computer, uint32_t level, uint32_t types, void* buffer, uint32_t size,
                        uint32_t* returned, uint32_t* total, uint32_t* needed, void* reserved);
// The name of the default queue.
IString splDefaultQueue();

// Replaces the system's printers by the test printers below until called
// with `on` false; "PDF" stays behind them. `defaultQueue` names the
// system's default printer among them; null or unknown: none (the default
// queue is then "PDF"). The test printers print into PDF files as "PDF"
// does, at their own resolution, on their own forms.
//   "Laser": description "Office laser", driver "LASERJET.Office Laser",
//     300 pixels an inch; forms "A4" 210 x 297 mm (its paper), "Letter"
//     216 x 279 mm and "A5" 148 x 210 mm, each with unprintable edges of
//     4 mm left, 6 mm bottom, 5 mm right and 7 mm top.
//   "Photo": description "Photo printer", driver "INKJET.Photo Jet", 600
//     pixels an inch; forms "4x6" 102 x 152 mm and "5x7" 127 x 178 mm,
//     printable to the edges; its paper (100 x 148 mm) is none of them.
void setTestPrintersForTesting(bool on, const char* defaultQueue = nullptr);
