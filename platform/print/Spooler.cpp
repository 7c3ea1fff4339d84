/*
 * Answers queries about print queues by packing fixed records, and the texts and blocks they point
 * to, into one caller-supplied buffer. Each query checks the computer and then the level before it
 * takes a list from printQueues, and passes pointers into that list to enumerate. There a record
 * kind supplies two matching halves: dataBytes measures what write will later place through
 * RecordData. Measuring comes first, because RecordData itself checks no bounds.
 */
#include "platform/print/Spooler.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/print/PrintQueue.h"

namespace {

// Rounds up to a multiple of 8: 13 becomes 16, while 16 and 0 stay as they are.
constexpr std::size_t align(std::size_t bytes) { return (bytes + 7) & ~std::size_t{7}; }
// The terminating null counts before rounding, so 7 characters take 8 bytes and 8 take 16.
std::size_t textBytes(const std::string& text) { return align(text.size() + 1); }

// Writes the texts and blocks that a buffer's records point to behind the
// records.
class RecordData {
public:
  RecordData(void* buffer, std::size_t recordBytes) : base_(static_cast<char*>(buffer)), next_(align(recordBytes)) {}
  const char* text(const std::string& text) {
    char* at = base_ + next_;
    std::memcpy(at, text.c_str(), text.size() + 1);
    next_ += textBytes(text);
    return at;
  }
  // Offsets advance in multiples of 8, so the copy is as well aligned for DRIVDATA as the buffer's
  // own start.
  DRIVDATA* block(const DRIVDATA& block) {
    auto* at = reinterpret_cast<DRIVDATA*>(base_ + next_);
    std::memcpy(at, &block, sizeof block);
    next_ += align(sizeof block);
    return at;
  }

private:
  char* base_;
  std::size_t next_;
};

// What one kind of record takes and how it is written.
struct QueueRecords {
  using Record = PRQINFO3;
  // Must add up exactly what write appends, or the texts overrun the measured size; the name
  // counts twice because pszName and pszPrinters get separate copies.
  static std::size_t dataBytes(const PrintQueue& q) {
    return textBytes(q.name) * 2 + textBytes(q.description) + textBytes(q.driverName) + textBytes(q.processor) +
           align(sizeof(DRIVDATA));
  }
  static void write(const PrintQueue& q, Record& record, RecordData& data) {
    record.pszName = data.text(q.name);
    record.pszComment = data.text(q.description);
    record.pszPrinters = data.text(q.name);
    record.pszDriverName = data.text(q.driverName);
    record.pszPrProc = data.text(q.processor);
    record.pDriverData = data.block(q.defaults);
  }
};

struct PrinterRecords {
  using Record = PRINTERINFO;
  static std::size_t dataBytes(const PrintQueue& q) { return textBytes(q.name) * 2 + textBytes(q.description); }
  static void write(const PrintQueue& q, Record& record, RecordData& data) {
    record.flType = SPL_PR_QUEUE;
    record.pszComputerName = nullptr;
    record.pszPrintDestinationName = data.text(q.name);
    record.pszDescription = data.text(q.description);
    record.pszLocalName = data.text(q.name);
  }
};

bool localComputer(const char* computer) { return !computer || !*computer; }

// The first queues that fit into the buffer, packed; the answers of the
// enumerations.
template <class Records>
uint32_t enumerate(const std::vector<const PrintQueue*>& queues, void* buffer, uint32_t size, uint32_t* returned,
                   uint32_t* total, uint32_t* needed) {
  using Record = typename Records::Record;
  // With 8-byte pointers a PRINTERINFO takes 40 bytes; a queue "Laser" described as "Office laser"
  // adds 8 * 2 + 16, so one record needs 72.
  auto bytesFor = [&](std::size_t count) {
    std::size_t bytes = align(count * sizeof(Record));
    for (std::size_t i = 0; i < count; ++i) bytes += Records::dataBytes(*queues[i]);
    return bytes;
  };
  // A null buffer counts as no room whatever `size` says, which lets a caller ask for `needed`
  // alone.
  const std::size_t available = buffer ? size : 0;
  // Counting down from all queues finds the longest leading run that fits, since each further
  // queue only adds bytes.
  std::size_t fits = queues.size();
  while (fits > 0 && bytesFor(fits) > available) --fits;
  if (returned) *returned = uint32_t(fits);
  if (total) *total = uint32_t(queues.size());
  if (needed) *needed = uint32_t(bytesFor(queues.size()));
  if (fits > 0) {
    std::memset(buffer, 0, bytesFor(fits));
    auto* records = static_cast<Record*>(buffer);
    // The data area starts behind the records that fit, not behind room for all queues.
    RecordData data(buffer, fits * sizeof(Record));
    for (std::size_t i = 0; i < fits; ++i) Records::write(*queues[i], records[i], data);
  }
  // With no queues both counts are 0, so the answer is success even without a buffer.
  if (fits == queues.size()) return 0;
  return fits > 0 ? ERROR_MORE_DATA : NERR_BufTooSmall;
}

// The pointers refer into `list`, which must outlive their use; the callers hold it in a local.
std::vector<const PrintQueue*> allOf(const PrintQueueList& list) {
  std::vector<const PrintQueue*> queues;
  for (const PrintQueue& queue : list.queues) queues.push_back(&queue);
  return queues;
}

}  // namespace

uint32_t SplEnumQueue(const char* computer, uint32_t level, void* buffer, uint32_t size, uint32_t* returned,
                      uint32_t* total, uint32_t* needed, void*) {
  if (!localComputer(computer)) return NERR_InvalidComputer;
  if (level != 3) return ERROR_INVALID_LEVEL;
  const PrintQueueList list = printQueues();
  return enumerate<QueueRecords>(allOf(list), buffer, size, returned, total, needed);
}

uint32_t SplQueryQueue(const char* computer, const char* queueName, uint32_t level, void* buffer, uint32_t size,
                       uint32_t* needed) {
  if (!localComputer(computer)) return NERR_InvalidComputer;
  if (level != 3) return ERROR_INVALID_LEVEL;
  const PrintQueueList list = printQueues();
  const PrintQueue* queue = list.find(queueName);
  if (!queue) return NERR_QNotFound;
  // With a single queue it either fits or not, so ERROR_MORE_DATA cannot arise here.
  return enumerate<QueueRecords>({queue}, buffer, size, nullptr, nullptr, needed);
}

uint32_t SplEnumPrinter(const char* computer, uint32_t level, uint32_t types, void* buffer, uint32_t size,
                        uint32_t* returned, uint32_t* total, uint32_t* needed, void*) {
  if (!localComputer(computer)) return NERR_InvalidComputer;
  if (level != 0) return ERROR_INVALID_LEVEL;
  const PrintQueueList list = printQueues();
  std::vector<const PrintQueue*> queues;
  // Without this bit the list stays empty, and the call succeeds with zero records, total and
  // bytes needed.
  if (types & SPL_PR_QUEUE) queues = allOf(list);
  return enumerate<PrinterRecords>(queues, buffer, size, returned, total, needed);
}

IString splDefaultQueue() { return IString(printQueues().defaultQueue); }
