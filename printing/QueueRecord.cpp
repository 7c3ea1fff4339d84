/*
 * Reads a queue's record from the spooler and uses it to open an information context and find the
 * printer's current form. A QueueRecord comes first; its names and job properties open the
 * InfoContext, whose handle goes to currentHardcopyForm. Spooler failures raise, but a context
 * that fails to open just has a null handle.
 */
#include "printing/QueueRecord.h"

#include <memory>

#include "app/PrinterInfo.h"
#include "imagestore/Vore.h"
#include "platform/system/DosMemory.h"

namespace {
constexpr uint32_t kApiErrorMessage = 21;
}  // namespace

void raiseApiError(const char* call, int64_t code, const IExceptionLocation& where) {
  const IString text(code);
  throwMessage<IAccessError>(kApiErrorMessage, where, {call, text});
}

QueueRecord::QueueRecord(const IString& queueName, const IExceptionLocation& where) {
  uint32_t needed = 0;
  uint32_t rc = SplQueryQueue(nullptr, queueName, 3, nullptr, 0, &needed);
  if (rc != NERR_BufTooSmall && rc != ERROR_MORE_DATA) raiseApiError("SplQueryQueue", rc, where);
  info_ = static_cast<PRQINFO3*>(allocMem(needed, false));
  // The queue may have gone or grown since the size was asked for.
  rc = SplQueryQueue(nullptr, queueName, 3, info_, needed, &needed);
  // The destructor does not run when the constructor throws, so the block is freed here.
  if (rc != 0) {
    DosFreeMem(info_);
    info_ = nullptr;
    raiseApiError("SplQueryQueue", rc, where);
  }
  const std::string driver(info_->pszDriverName);
  // "DRV.Model A" gives driver "DRV" and device "Model A"; without a dot the whole name is the
  // driver.
  const std::size_t dot = driver.find('.');
  driver_ = driver.substr(0, dot);
  if (dot != std::string::npos) device_ = driver.substr(dot + 1);
  const std::string printers(info_->pszPrinters ? info_->pszPrinters : "");
  printer_ = printers.substr(0, printers.find(','));
}

QueueRecord::~QueueRecord() {
  if (info_) DosFreeMem(info_);
}

const DRIVDATA* QueueRecord::jobProperties(const PrinterInfo* record) const {
  if (record && record->jobProperties()) return static_cast<const DRIVDATA*>(record->jobProperties());
  return info_->pDriverData;
}

// Afterwards info_ is null, so info() and jobProperties() must no longer be used.
PRQINFO3* QueueRecord::release() {
  PRQINFO3* info = info_;
  info_ = nullptr;
  return info;
}

InfoContext::InfoContext(const QueueRecord& queue, const PrinterInfo* record, int32_t fields) {
  const DEVOPENSTRUC data{queue.info().pszName, queue.driver(), queue.jobProperties(record), "PM_Q_STD", nullptr,
                          nullptr, nullptr, nullptr, nullptr};
  dc_ = DevOpenDC(OD_INFO, "*", fields, &data, nullptr);
}

InfoContext::~InfoContext() {
  if (dc_) DevCloseDC(dc_);
}

std::optional<HCINFO> currentHardcopyForm(HDC dc, int32_t count) {
  if (count <= 0) return std::nullopt;
  const std::unique_ptr<HCINFO, void (*)(HCINFO*)> forms(
      static_cast<HCINFO*>(allocMem(std::size_t(count), sizeof(HCINFO), false)), [](HCINFO* p) { DosFreeMem(p); });
  const int32_t got = DevQueryHardcopyCaps(dc, 0, count, forms.get());
  // A failed query answers a negative number; the loop is then skipped and the result is empty.
  for (int32_t i = 0; i < got; ++i)
    if (forms.get()[i].flAttributes & HCAPS_CURRENT) return forms.get()[i];
  return std::nullopt;
}
