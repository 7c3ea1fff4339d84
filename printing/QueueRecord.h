#pragma once
// A spooler queue's level-3 record as the print job and the print dialog
// read it: in memory from allocMem while the object lives, with its
// driver name cut at the first "." and the job properties to open the
// queue with; and an information context on the queue. Any thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/IException.h"
#include "platform/base/IString.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Spooler.h"

class PrinterInfo;

// Message 21 with the call's name and `code`, from `where`.
[[noreturn]] void raiseApiError(const char* call, int64_t code, const IExceptionLocation& where);

class QueueRecord {
public:
  // Raises message 21 ("SplQueryQueue" and the spooler's answer) from
  // `where` when the spooler does not answer the record.
  QueueRecord(const IString& queueName, const IExceptionLocation& where);
  ~QueueRecord();
  QueueRecord(const QueueRecord&) = delete;
  QueueRecord& operator=(const QueueRecord&) = delete;

  const PRQINFO3& info() const { return *info_; }
  // The driver name up to the first ".", and the device name after it
  // (empty without a ".").
  const char* driver() const { return driver_.c_str(); }
  const char* device() const { return device_.c_str(); }
  // The first printer of the queue: its printer list up to the first ",".
  const char* printer() const { return printer_.c_str(); }
  // The job properties to open the queue with: the record's when it has
  // them, else the queue's defaults.
  const DRIVDATA* jobProperties(const PrinterInfo* record) const;
  // Hands the record over; the caller frees it with DosFreeMem.
  PRQINFO3* release();

private:
  PRQINFO3* info_ = nullptr;
  std::string driver_;
  std::string device_;
  std::string printer_;
};

// An information context on the queue with its first `fields` fields
// (logical address, driver name, job properties, data type), closed when
// the object goes; its handle is null when it could not be opened.
class InfoContext {
public:
  InfoContext(const QueueRecord& queue, const PrinterInfo* record, int32_t fields);
  ~InfoContext();
  InfoContext(const InfoContext&) = delete;
  InfoContext& operator=(const InfoContext&) = delete;
  HDC handle() const { return dc_; }

private:
  HDC dc_ = nullptr;
};

// Of the `count` forms of the context's printer, the first one that is
// current (HCAPS_CURRENT); none without one. Raises IOutOfMemory.
std::optional<HCINFO> currentHardcopyForm(HDC dc, int32_t count);
