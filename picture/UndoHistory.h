#pragma once
// A picture's undo snapshots, redo snapshots and executed jobs. Each list
// holds at most maxUndoNo() entries, oldest first, and owns them; pushing
// onto a full list destroys its oldest entry.
//
// Threads: no lock. A history belongs to its picture: changes run on the
// main thread or on the one job thread of a command, undo and redo on the
// main thread, and the disabled main window keeps the two apart.
#include <cstdint>
#include <memory>

// The program-wide undo depth ("MaxUndoNo" of the settings), read by every
// history when it is made. A hand-edited value outside 1 to 20 is clamped.
inline constexpr int32_t kMaxUndoDepth = 20;
int32_t maxUndoNo();
void setMaxUndoNo(int32_t depth);

// A fixed-capacity list of owned objects, oldest first.
template <class T>
class OwnedList {
public:
  explicit OwnedList(int32_t capacity) : items_(new T*[capacity]()), capacity_(capacity) {}
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() { clear(); }

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  T* at(int32_t index) const { return items_[index]; }
  T* newest() const { return count_ ? items_[count_ - 1] : nullptr; }

  // Appends `item`; on a full list the oldest entry is destroyed first.
  void push(T* item) {
    if (count_ == capacity_) {
      delete items_[0];
      for (int32_t i = 1; i < count_; ++i) items_[i - 1] = items_[i];
      --count_;
    }
    items_[count_++] = item;
  }
  // The newest entry, which the caller then owns; null when empty.
  T* takeNewest() {
    if (!count_) return nullptr;
    T* item = items_[--count_];
    items_[count_] = nullptr;
    return item;
  }
  void clear() {
    while (count_) delete takeNewest();
  }

private:
  std::unique_ptr<T*[]> items_;
  int32_t capacity_;
  int32_t count_ = 0;
};

// `Snapshot` is copied as Snapshot(present, kind) and answers changeKind().
template <class Snapshot, class Job>
class BasicUndoHistory {
public:
  BasicUndoHistory() : undoList_(maxUndoNo()), redoList_(maxUndoNo()), jobList_(maxUndoNo()) {}

  int32_t undoCount() const { return undoList_.count(); }
  int32_t redoCount() const { return redoList_.count(); }
  int32_t jobCount() const { return jobList_.count(); }
  int32_t capacity() const { return undoList_.capacity(); }
  const Snapshot* undoAt(int32_t index) const { return undoList_.at(index); }
  const Job* jobAt(int32_t index) const { return jobList_.at(index); }

  // A closed change: the redo list is emptied.
  void pushSnapshot(Snapshot* snapshot) {
    undoList_.push(snapshot);
    redoList_.clear();
  }
  void pushJob(Job* job) { jobList_.push(job); }

  // The newest undo snapshot, which the caller then owns, after a snapshot
  // of `present` of the same kind went onto the redo list; null when there
  // is nothing to undo. A failing copy leaves both lists as they were.
  Snapshot* popUndo(const Snapshot& present) { return exchange(undoList_, redoList_, present); }
  // The same with the lists exchanged; the undo list is not emptied.
  Snapshot* popRedo(const Snapshot& present) { return exchange(redoList_, undoList_, present); }

private:
  static Snapshot* exchange(OwnedList<Snapshot>& from, OwnedList<Snapshot>& to, const Snapshot& present) {
    if (!from.count()) return nullptr;
    to.push(new Snapshot(present, from.newest()->changeKind()));
    return from.takeNewest();
  }

  OwnedList<Snapshot> undoList_;
  OwnedList<Snapshot> redoList_;
  OwnedList<Job> jobList_;
};

class BasePicture;
class PictureJob;
using UndoHistory = BasicUndoHistory<BasePicture, PictureJob>;
