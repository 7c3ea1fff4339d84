// The recent-files list and its items at the end of the File submenu.
#include <string>

#include "app/MainWindow.h"

const IString& MainWindow::History::entry(uint32_t index) const {
  if (index >= count_) throw Exception();
  return entries_[index];
}

bool MainWindow::History::moveToNewest(const IString& path) {
  // Paths are compared exactly: two names that differ in letter case are
  // two files.
  uint32_t k = 0;
  while (k < count_ && !(entries_[k] == path)) ++k;
  if (k == count_) return false;
  for (uint32_t j = k; j + 1 < count_; ++j) entries_[j] = entries_[j + 1];
  entries_[count_ - 1] = path;
  return true;
}

void MainWindow::History::add(const IString& path) {
  if (moveToNewest(path)) return;
  if (count_ == kSize) {
    for (uint32_t j = 0; j + 1 < kSize; ++j) entries_[j] = entries_[j + 1];
    entries_[kSize - 1] = path;
  } else {
    entries_[count_++] = path;
  }
}

void MainWindow::appendHistoryItems() {
  for (uint32_t position = 1; position <= history_.count(); ++position) {
    const uint32_t index = history_.count() - position;
    menuBar_.addText(kFirstHistoryItem + index, numberedItem(position, history_.entry(index).c_str()), kFileSubmenu);
  }
}

void MainWindow::addHistory(const IString& path) {
  for (uint32_t index = 0; index < history_.count(); ++index) menuBar_.deleteItem(kFirstHistoryItem + index);
  history_.add(path);
  appendHistoryItems();
}

void MainWindow::openHistoryEntry(uint32_t index) {
  const IString path = history_.entry(index);
  openPicture(path);
}
