// The file dialog's folder reader, the hand-over of its records, sorting,
// the folder history and the navigation commands.
#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "app/AppModel.h"
#include "filedialog/FileDialog.h"
#include "filedialog/FileFinder.h"
#include "imagestore/Vore.h"
#include "platform/base/IThread.h"
#include "platform/base/ParallelBatch.h"
#include "platform/system/Drives.h"
#include "platform/system/PathNames.h"
#include "platform/ui/WinMessage.h"

namespace {
// Delivery builds items for this long, then adds them and gives the event
// loop back; measuring their texts for the container's layout takes about
// half as long again.
constexpr std::chrono::milliseconds kDeliverySlice{15};
// While the reader is at work, a delivery follows the last one no sooner
// than this: each one lays the container out and paints it again.
constexpr std::chrono::milliseconds kDeliveryInterval{30};
// ... unless this many records wait: then the layout is worth it.
constexpr std::size_t kDeliverAtOnce = 2000;
// Links followed from one entry of a folder.
constexpr int kMaxLinks = 16;
// Entries taken from a search at a time, and the threads that complete them.
constexpr std::size_t kReadBlock = 4096;
constexpr uint32_t kReadThreads = 4;

IString folderOf(const IString& path) {
  const std::size_t slash = path.lastIndexOf('/');
  if (slash == 0) return IString();
  if (slash == 1) return IString("/");
  return path.subString(1, slash - 1);
}

// What the link at `link` finally leads to; empty for a dangling link, a
// cycle, or a chain longer than kMaxLinks.
IString linkTarget(const IString& link) {
  std::set<std::string> visited;
  IString current = link;
  for (int n = 0; n < kMaxLinks; ++n) {
    if (!visited.insert(current.str()).second) return IString();
    char buffer[4096];
    const ssize_t got = ::readlink(current, buffer, sizeof buffer - 1);
    if (got < 0) return IString();
    std::string next(buffer, static_cast<std::size_t>(got));
    if (next.empty()) return IString();
    if (next[0] != '/') next = folderOf(current).str() + "/" + next;
    current = IString(next);
    if (!isSymbolicLink(current.str())) {
      char* resolved = ::realpath(current, nullptr);
      if (!resolved) return IString();
      IString target(resolved);
      std::free(resolved);
      return target;
    }
  }
  return IString();
}

// The folder's symbolic links in name order; the entry types of the
// listing spare a status query for all but entries of unknown type.
std::vector<IString> linksIn(const IString& folder) {
  std::vector<IString> links;
  DIR* dir = ::opendir(folder);
  if (!dir) return links;
  // Joined as the directory search joins its paths.
  std::string prefix = folder.str();
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  prefix += '/';
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    IString path(prefix + name);
    if (entry->d_type == DT_LNK || (entry->d_type == DT_UNKNOWN && isSymbolicLink(path.str()))) links.push_back(path);
  }
  ::closedir(dir);
  std::sort(links.begin(), links.end(), [](const IString& a, const IString& b) { return a.str() < b.str(); });
  return links;
}

bool isAmong(const std::vector<IString>& sortedPaths, const IString& path) {
  return std::binary_search(sortedPaths.begin(), sortedPaths.end(), path,
                            [](const IString& a, const IString& b) { return a.str() < b.str(); });
}

ItemStatus statusOf(uint64_t size, int64_t modifiedTime) {
  return ItemStatus{size, modifiedTime, FileItem::dateTextOf(modifiedTime)};
}

ItemStatus statusOf(const struct stat& known) {
  return statusOf(S_ISREG(known.st_mode) ? static_cast<uint64_t>(known.st_size) : 0,
                  static_cast<int64_t>(known.st_mtime));
}

// The text an entry is listed under: its long name, or its file name when
// that cannot be read (an entry gone meanwhile is left out at delivery).
IString longNameOf(const IString& path) {
  try {
    return shownLongName(getLongName(path));
  } catch (const IAccessError&) {
    return shownLongName(IString(lastPathComponent(path.str())));
  }
}

// The masks of a ";"-separated list up to the first empty one.
std::vector<IString> maskList(const IString& list) {
  std::vector<IString> masks;
  const std::string& text = list.str();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end == start) break;
    masks.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return masks;
}
}  // namespace

// An entry that a walk found, completed with its long name and date text.
struct FileDialog::FoundEntry {
  IString path;
  uint64_t size = 0;
  int64_t modifiedTime = 0;
  IString text;
  IString dateText;
  bool failed = false;  // left uncompleted by a stopped walk
};

namespace {
using FoundBlock = std::vector<FileDialog::FoundEntry>;

// Walks `finder`, taking its entries a block at a time, completing each
// block on several threads and handing it to `take`, which answers whether
// to go on. While one block is completed, this thread takes the next one
// from the search. False when a search step failed; what was found before
// it is handed over first. Once `stop` is set, no entry is completed any
// more (each counts as failed) and the search ends.
template <class Take>
bool walkEntries(FileFinder& finder, bool files, const std::atomic<bool>& stop, Take&& take) {
  bool found = false, searchFailed = false;
  try {
    found = finder.first();
  } catch (const IAccessError&) {
    return false;
  }
  struct Completion {
    const std::atomic<bool>* stop;
    FoundBlock block;
    void operator()(uint32_t n) {
      FileDialog::FoundEntry& entry = block[n];
      if (stop->load(std::memory_order_relaxed)) {
        entry.failed = true;
        return;
      }
      try {
        entry.text = longNameOf(entry.path);
        entry.dateText = FileItem::dateTextOf(entry.modifiedTime);
      } catch (...) {
        // Out of memory: the reading ends at this entry.
        entry.failed = true;
      }
    }
  };
  Completion completions[2] = {{&stop, {}}, {&stop, {}}};
  std::size_t current = 0;
  // Completing completions[1 - current]; ended before the blocks go.
  std::optional<ParallelBatch> completing;
  auto handOver = [&] {
    completing->finish();
    completing.reset();
    return take(completions[1 - current].block);
  };
  while (found) {
    FoundBlock& block = completions[current].block;
    block.clear();
    try {
      while (found && block.size() < kReadBlock) {
        const FILEFINDBUF3& record = finder.record();
        block.push_back(FileDialog::FoundEntry{finder.name(), files ? record.cbFile : 0, record.lastWriteTime, IString(),
                                               IString(), false});
        found = finder.next();
        // A stopped walk ends as a failed search: the reading ends quietly.
        if (stop.load(std::memory_order_relaxed)) {
          searchFailed = true;
          found = false;
        }
      }
    } catch (const IAccessError&) {
      searchFailed = true;
      found = false;
    }
    if (completing && !handOver()) return true;
    completing.emplace(static_cast<uint32_t>(block.size()), IndexJob(completions[current]), kReadThreads);
    current = 1 - current;
  }
  if (completing && !handOver()) return true;
  return !searchFailed;
}
}  // namespace

namespace {
// The walks of a folder's file masks, one after the other on a thread of
// their own, handing their blocks over to the reader in order.
class FileWalksAhead {
public:
  FileWalksAhead(const IString& folder, const std::vector<IString>& masks, const std::atomic<bool>& stop)
      : folder_(folder), masks_(masks), stop_(stop), thread_([this] { run(); }) {}
  ~FileWalksAhead() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopped_ = true;
    }
    thread_.join();
  }
  FileWalksAhead(const FileWalksAhead&) = delete;
  FileWalksAhead& operator=(const FileWalksAhead&) = delete;

  // The next block of the current mask's walk (waiting for it); false
  // when that walk has ended, `searchFailed` then telling whether a search
  // step failed (`failedCall` and `failureCode` which one, when the
  // folder failed it), and the next call goes on with the next mask.
  bool next(FoundBlock& block, bool& searchFailed, const char*& failedCall, uint32_t& failureCode) {
    std::unique_lock<std::mutex> guard(lock_);
    arrived_.wait(guard, [&] { return !ready_.empty(); });
    Ready& first = ready_.front();
    if (first.end) {
      searchFailed = first.searchFailed;
      failedCall = first.failedCall;
      failureCode = first.failureCode;
      // A failed walk is the last one; the end of another leads to the next mask.
      if (!first.searchFailed) ready_.pop_front();
      return false;
    }
    block = std::move(first.block);
    ready_.pop_front();
    return true;
  }

private:
  struct Ready {
    FoundBlock block;
    bool end = false;
    bool searchFailed = false;
    const char* failedCall = nullptr;
    uint32_t failureCode = 0;
  };
  void run() {
    for (std::size_t m = 0; m < masks_.size(); ++m) {
      bool searched = false;
      const char* failedCall = nullptr;
      uint32_t failureCode = 0;
      try {
        FileFinder finder(folder_, masks_[m], FILE_NORMAL);
        searched = walkEntries(finder, true, stop_, [&](FoundBlock& block) {
          std::lock_guard<std::mutex> guard(lock_);
          ready_.push_back(Ready{std::move(block), false, false});
          arrived_.notify_one();
          return !stopped_;
        });
        failedCall = finder.failedCall();
        failureCode = finder.failureCode();
        if (failedCall) searched = false;
      } catch (...) {
        // Out of memory: the reading ends here, as after a failed search.
      }
      std::lock_guard<std::mutex> guard(lock_);
      ready_.push_back(Ready{FoundBlock(), true, !searched, failedCall, failureCode});
      arrived_.notify_one();
      if (!searched || stopped_) return;
    }
  }

  const IString folder_;
  const std::vector<IString> masks_;
  const std::atomic<bool>& stop_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<Ready> ready_;  // under lock_
  bool stopped_ = false;     // under lock_
  std::thread thread_;
};
}  // namespace

// ---------------------------------------------------------------- events

bool FileDialogUserMessageHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.kind() != IEvent::userMessage || event.eventId() < FileDialog::kItemsPending ||
      event.eventId() > FileDialog::kReadingDone)
    return false;
  return guardHandler("FileDialogUserMessageHandler::dispatchHandlerEvent(IEvent&)", true,
                      [&] { return dialog_->handleUserMessage(event); });
}

bool FileDialog::handleUserMessage(IEvent& event) {
  switch (event.eventId()) {
    case kItemsPending:
      // What is held back goes with a later event: the reader posts one
      // more as its last (0x2010, or 0x200D after a failure).
      if (readerAtWork_.load() && std::chrono::steady_clock::now() - lastDelivery_ < kDeliveryInterval &&
          pendingCount() < kDeliverAtOnce)
        break;
      deliverPendingItems();
      // A reading that the folder ended says why once its entries are in.
      if (!readerAtWork_.load()) showReadFailure();
      break;
    case kReadingDone:
      deliverPendingItems();
      break;
    case kSortItems:
      if (sortKey_ >= 1 && sortKey_ <= 8) sortItems(sortKey_);
      break;
    case kViewChanged:
      fileContainer_.setRefreshOn(true);
      fileContainer_.refreshNow();
      if (IContainerObject* cursored = fileContainer_.cursoredObject()) {
        fileContainer_.scrollToObject(cursored);
        fileContainer_.scrollToObject(cursored);
      }
      break;
    default:
      return false;
  }
  return true;
}

const IString& FileDialog::drivesFolder() {
  static const IString folder("<WP_DRIVES>");
  return folder;
}

// ---------------------------------------------------------------- reader control

void FileDialog::showFolder(const IString& folder, bool record) {
  if (folder.isEmpty()) return;
  stopReader();
  initialFile_ = IString();
  try {
    currentFolder_ = folder;
    title_.setObjectText(titlePrefix_ + currentFolder_);
    if (mode_ == 0) fileNameField_.setText(IString());
    fileContainer_.deleteAllObjects();
    readFolder_ = folder;
    const int32_t line = fileTypeCombo_.selection();
    readMasks_ = line >= 0 ? fileTypeCombo_.itemText(static_cast<uint32_t>(line)) : IString();
    if (record) {
      addHistory(folder);
      updateHistoryButtons();
    }
    // Entries that vanish between reading and delivery are seen by the
    // watch, which starts before the reading.
    if (folder == drivesFolder()) folderWatch_.stop();
    else folderWatch_.watch(folder.str());
    readerBusy_ = 1;
    readerAtWork_ = true;
    lastDelivery_ = {};
    reader_ = std::thread([this] { readerMain(); });
  } catch (const IException&) {
    readerBusy_ = 0;
    readerAtWork_ = false;
  } catch (const std::system_error&) {
    readerBusy_ = 0;
    readerAtWork_ = false;
  }
}

void FileDialog::joinReader(bool cancel) {
  if (reader_.joinable()) {
    if (cancel) {
      // The threads that search ahead of the reader stop at once too.
      stopWalks_ = true;
      readerCancel_.post();
    }
    reader_.join();
  }
  readerCancel_.reset();
  stopWalks_ = false;
}

void FileDialog::stopReader() {
  joinReader(true);
  std::lock_guard<std::mutex> guard(itemLock_);
  pendingItems_.clear();
  readFailedCall_ = nullptr;
  readFailureCode_ = 0;
}

void FileDialog::waitForReader() { joinReader(false); }

std::size_t FileDialog::pendingCount() {
  std::lock_guard<std::mutex> guard(itemLock_);
  return pendingItems_.size();
}

// ---------------------------------------------------------------- reader thread

void FileDialog::readerMain() {
  try {
    IThread::current().setPriority(IThread::idleTime, 31);
  } catch (const IException&) {
    // Reading at the normal priority is slower for the dialog, not wrong.
  }
  readerBusy_ = 1;
  try {
    if (readFolder_ == drivesFolder()) {
      readDrives();
    } else {
      const std::vector<IString> masks = maskList(readMasks_);
      // The files are searched on a thread of their own while the links,
      // folders and desktop objects are read; they are appended after them,
      // mask by mask, as if searched then.
      std::unique_ptr<FileWalksAhead> ahead;
      try {
        ahead = std::make_unique<FileWalksAhead>(readFolder_, masks, stopWalks_);
      } catch (const std::system_error&) {
        // Without the thread the files are searched in turn below.
      }
      const std::vector<IString> links = linksIn(readFolder_);
      readSubfolders(readFolder_, links);
      IString lowerMasks = readMasks_;
      lowerMasks.lowerCase();
      readDesktopObjects(links, lowerMasks);
      for (std::size_t m = 0; m < masks.size(); ++m) {
        if (!ahead) {
          readFiles(readFolder_, masks[m], links);
          continue;
        }
        FoundBlock block;
        bool searchFailed = false;
        const char* failedCall = nullptr;
        uint32_t failureCode = 0;
        while (ahead->next(block, searchFailed, failedCall, failureCode)) appendFound(block, PendingItem::file, links);
        if (failedCall) noteReadFailure(failedCall, failureCode);
        if (searchFailed) throw Exception();
      }
    }
    readerAtWork_ = false;
    WinPostMsg(handle().asUnsigned(), kReadingDone, 0, 0);
    WinPostMsg(handle().asUnsigned(), kSortItems, 0, 0);
  } catch (const Exception&) {
    // Cancelled, or the folder could not be read further.
    endReadingEarly();
  } catch (const IException&) {
    endReadingEarly();
  } catch (const std::exception&) {
    endReadingEarly();
  }
  readerBusy_ = 0;
  ::malloc_trim(0);
}

void FileDialog::endReadingEarly() {
  readerAtWork_ = false;
  WinPostMsg(handle().asUnsigned(), kItemsPending, 0, 0);
}

void FileDialog::appendPending(const PendingItem& item, const ItemStatus& status) {
  {
    std::lock_guard<std::mutex> guard(itemLock_);
    pendingItems_.push_back(ReadItem{item, status});
  }
  WinPostMsg(handle().asUnsigned(), kItemsPending, 0, 0);
}

void FileDialog::pollReaderCancel() {
  if (readerCancel_.wait(0)) throw Exception();
}

void FileDialog::readSubfolders(const IString& folder, const std::vector<IString>& links) {
  FileFinder finder(folder, "*", MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_ARCHIVED);
  readWalk(finder, PendingItem::folder, links);
}

void FileDialog::readFiles(const IString& folder, const IString& mask, const std::vector<IString>& links) {
  FileFinder finder(folder, mask, FILE_NORMAL);
  readWalk(finder, PendingItem::file, links);
}

void FileDialog::readWalk(FileFinder& finder, uint8_t kind, const std::vector<IString>& links) {
  const bool searched = walkEntries(finder, kind == PendingItem::file, stopWalks_, [&](FoundBlock& block) {
    appendFound(block, kind, links);
    return true;
  });
  if (finder.failedCall()) {
    noteReadFailure(finder.failedCall(), finder.failureCode());
    throw Exception();
  }
  if (!searched) throw Exception();
}

void FileDialog::noteReadFailure(const char* call, uint32_t code) {
  std::lock_guard<std::mutex> guard(itemLock_);
  readFailedCall_ = call;
  readFailureCode_ = code;
}

void FileDialog::showReadFailure() {
  const char* call = nullptr;
  uint32_t code = 0;
  {
    std::lock_guard<std::mutex> guard(itemLock_);
    std::swap(call, readFailedCall_);
    std::swap(code, readFailureCode_);
  }
  if (!call) return;
  IAccessError error(buildApiErrorText(call, code), 21, IException::recoverable);
  error.setErrorCodeGroup("Velmora");
  error.addLocation(ILOCATION("FileDialog", "FileDialog::readerMain()"));
  showProductMessage(error);
}

void FileDialog::appendFound(FoundBlock& block, uint8_t kind, const std::vector<IString>& links) {
  for (FoundEntry& entry : block) {
    // Links are the folder's desktop objects, read after the folders.
    if (isAmong(links, entry.path)) continue;
    if (entry.failed) throw Exception();
    appendPending(PendingItem{std::move(entry.text), std::move(entry.path), kind, 0, 0},
                  ItemStatus{entry.size, entry.modifiedTime, std::move(entry.dateText)});
    pollReaderCancel();
  }
}

void FileDialog::readDesktopObjects(const std::vector<IString>& links, const IString& masks) {
  IString lastTarget;
  for (const IString& link : links) {
    const IString target = linkTarget(link);
    // A link that leads nowhere has no object to show.
    if (target.isEmpty() || target == lastTarget) continue;
    lastTarget = target;
    struct stat status;
    if (::stat(target, &status) != 0) continue;
    const IString text = longNameOf(target);
    const HOBJECT shadow = WinQueryObject(link);
    if (S_ISDIR(status.st_mode)) {
      appendPending(PendingItem{text, target, PendingItem::folder, 1, shadow}, statusOf(status));
    } else if (S_ISREG(status.st_mode)) {
      const std::size_t dot = target.lastIndexOf('.');
      if (!dot || target.lastIndexOf('/') > dot) continue;
      IString extension = target.subString(dot);
      extension.lowerCase();
      if (!masks.includes(extension)) continue;
      appendPending(PendingItem{text, target, PendingItem::file, 1, shadow}, statusOf(status));
    }
  }
}

void FileDialog::readDrives() {
  for (const DriveInfo& drive : queryDrives()) {
    appendPending(PendingItem{drive.mountPoint, drive.mountPoint, PendingItem::drive, 0, 0});
    pollReaderCancel();
  }
}

// ---------------------------------------------------------------- delivery and sorting

void FileDialog::deliverPendingItems() {
  // Most events find nothing: a delivery before them took their records.
  if (pendingCount() == 0) return;
  // Records are built in small takes until the slice is used up, then
  // added at once: the container lays itself out once per delivery.
  const auto start = std::chrono::steady_clock::now();
  lastDelivery_ = start;
  folderWatch_.update();
  std::string folderPrefix = readFolder_.str();
  while (!folderPrefix.empty() && folderPrefix.back() == '/') folderPrefix.pop_back();
  folderPrefix += '/';
  std::vector<IContainerObject*> built;
  bool more = true;
  try {
    while (more && std::chrono::steady_clock::now() - start < kDeliverySlice) {
      std::vector<ReadItem> batch;
      {
        std::lock_guard<std::mutex> guard(itemLock_);
        const auto end = pendingItems_.begin() + static_cast<std::ptrdiff_t>(std::min(pendingItems_.size(), kDeliveryBatch));
        batch.assign(std::make_move_iterator(pendingItems_.begin()), std::make_move_iterator(end));
        pendingItems_.erase(pendingItems_.begin(), end);
        more = !pendingItems_.empty();
      }
      for (const ReadItem& read : batch)
        // An entry that went away after it was read is left out.
        if (stillThere(read.item, folderPrefix)) built.push_back(new FileItem(read.item, read.status));
    }
    if (!built.empty()) fileContainer_.addObjects(built);
  } catch (...) {
    for (IContainerObject* object : built)
      if (!object->container()) delete object;
    throw;
  }
  if (!initialFile_.isEmpty()) selectInitialFile(built);
  if (more) WinPostMsg(handle().asUnsigned(), kItemsPending, 0, 0);
}

void FileDialog::selectInitialFile(const std::vector<IContainerObject*>& delivered) {
  for (IContainerObject* object : delivered) {
    auto* item = static_cast<FileItem*>(object);
    if (item->kind() != PendingItem::file || item->path() != initialFile_) continue;
    initialFile_ = IString();
    // A name the user typed meanwhile stays.
    if (fileNameField_.text() != item->text()) return;
    fileContainer_.setCursor(item);
    fileContainer_.setSelected(item);
    fileContainer_.scrollToObject(item);
    return;
  }
}

bool FileDialog::stillThere(const PendingItem& item, const std::string& folderPrefix) const {
  if (item.kind == PendingItem::drive) return true;
  const std::string& path = item.path.str();
  // The watch of the folder read answers for its own entries.
  if (path.size() > folderPrefix.size() && path.compare(0, folderPrefix.size(), folderPrefix) == 0 &&
      path.find('/', folderPrefix.size()) == std::string::npos) {
    const FolderWatch::Presence presence = folderWatch_.presenceOf(path.substr(folderPrefix.size()));
    if (presence != FolderWatch::Presence::unknown) return presence == FolderWatch::Presence::present;
  }
  return nameExists(path);
}

std::vector<FileItem*> FileDialog::fileItems() const {
  std::vector<FileItem*> items;
  for (IContainerObject* object : fileContainer_.objects())
    if (auto* item = dynamic_cast<FileItem*>(object)) items.push_back(item);
  return items;
}

void FileDialog::sortItems(uint8_t key) {
  if (key < 1 || key > 8) return;
  fileContainer_.setRefreshOn(false);
  // The keys are taken once and the items ranked by them; the container
  // then orders itself by rank.
  const std::vector<FileItem*> items = fileItems();
  std::vector<FileItem::SortKey> keys;
  keys.reserve(items.size());
  for (const FileItem* item : items) keys.push_back(item->sortKey());
  std::vector<uint32_t> order(items.size());
  for (uint32_t n = 0; n < order.size(); ++n) order[n] = n;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return FileItem::compare(key, keys[a], keys[b]) < 0; });
  for (uint32_t rank = 0; rank < order.size(); ++rank) items[order[rank]]->setSortRank(rank);
  fileContainer_.sortObjects([](const IContainerObject& a, const IContainerObject& b) {
    const uint32_t first = static_cast<const FileItem&>(a).sortRank();
    const uint32_t second = static_cast<const FileItem&>(b).sortRank();
    return first < second ? -1 : (first > second ? 1 : 0);
  });
  fileContainer_.setRefreshOn(true);
  fileContainer_.refresh();
  if (IContainerObject* cursored = fileContainer_.cursoredObject()) fileContainer_.scrollToObject(cursored);
  sortKey_ = key;
}

// ---------------------------------------------------------------- history

void FileDialog::addHistory(const IString& folder) {
  if (!history_.empty()) history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(historyCurrent_) + 1, history_.end());
  history_.push_back(folder);
  historyCurrent_ = history_.size() - 1;
}

void FileDialog::updateHistoryButtons() {
  backButton_.enable(!history_.empty() && historyCurrent_ > 0);
  forwardButton_.enable(historyCurrent_ + 1 < history_.size());
}

void FileDialog::historyBack() { historyGo(1); }

void FileDialog::historyForward() { historyGo(-1); }

void FileDialog::historyGo(int32_t steps) {
  if (history_.empty()) {
    updateHistoryButtons();
    return;
  }
  const std::size_t from = historyCurrent_;
  if (steps > 0) {
    historyCurrent_ -= std::min<std::size_t>(historyCurrent_, static_cast<std::size_t>(steps));
  } else if (steps < 0) {
    const std::size_t newer = history_.size() - 1 - historyCurrent_;
    historyCurrent_ += std::min<std::size_t>(newer, static_cast<std::size_t>(-static_cast<int64_t>(steps)));
  }
  if (historyCurrent_ != from) showFolder(history_[historyCurrent_], false);
  updateHistoryButtons();
}

std::vector<IString> FileDialog::olderFolders() const {
  std::vector<IString> older;
  for (std::size_t n = historyCurrent_; n > 0 && n <= history_.size(); --n) older.push_back(history_[n - 1]);
  return older;
}

std::vector<IString> FileDialog::newerFolders() const {
  if (history_.empty()) return {};
  return std::vector<IString>(history_.begin() + static_cast<std::ptrdiff_t>(historyCurrent_) + 1, history_.end());
}

// ---------------------------------------------------------------- navigation

void FileDialog::showParentFolder() {
  if (currentFolder_ == "/") {
    showDrives();
    return;
  }
  const std::size_t slash = currentFolder_.lastIndexOf('/');
  if (slash == 0) return;
  showFolder(slash == 1 ? IString("/") : currentFolder_.subString(1, slash - 1), true);
}

void FileDialog::showDrives() { showFolder(drivesFolder(), true); }

void FileDialog::showHomeFolder() {
  IString home;
  if (theAppModel) {
    IProfile settings = theAppModel->openSettings();
    if (settings.containsKeyName("HomeDir")) home = settings.elementWithKey("HomeDir");
  }
  if (home.isEmpty()) {
    const char* variable = std::getenv("HOME");
    if (!variable) return;
    home = IString(variable);
  }
  showFolder(home, true);
}

void FileDialog::showInitialFile(const IString& initialName) {
  if (initialName.isEmpty()) {
    showCurrentDirectory();
    return;
  }
  const std::size_t slash = initialName.lastIndexOf('/');
  const IString filePart = initialName.subString(slash + 1);
  IString longName;
  try {
    longName = longNameOf(initialName);
  } catch (const IAccessError&) {
    // A file gone since it was opened is saved under its own name again.
    longName = filePart;
  }
  fileNameField_.setText(filePart.isEmpty() ? IString() : longName);
  if (slash == 0) showCurrentDirectory();
  else showFolder(slash == 1 ? IString("/") : initialName.subString(1, slash - 1), true);
  if (!filePart.isEmpty()) initialFile_ = IString(joinPath(currentFolder_.str(), filePart.str()));
}
