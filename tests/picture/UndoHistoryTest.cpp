#include "picture/UndoHistory.h"

#include <gtest/gtest.h>

namespace {

// A stand-in snapshot: the state it was taken of and its kind; counts the
// live objects so that dropped entries are seen destroyed.
struct State {
  State(int value, uint8_t kind) : value(value), kind(kind) { ++live; }
  State(const State& present, uint8_t kind) : value(present.value), kind(kind) { ++live; }
  ~State() { --live; }
  uint8_t changeKind() const { return kind; }
  int value;
  uint8_t kind;
  static inline int live = 0;
};

struct Job {
  Job() { ++live; }
  ~Job() { --live; }
  static inline int live = 0;
};

using History = BasicUndoHistory<State, Job>;

// A document of one value whose changes are recorded as in a picture:
// the state before a change goes onto the undo list.
struct Document {
  int value = 0;
  History history;
  void change(int to, uint8_t kind = 3) {
    history.pushSnapshot(new State(value, kind));
    value = to;
  }
  bool undo() { return restore(history.popUndo(State(value, 0))); }
  bool redo() { return restore(history.popRedo(State(value, 0))); }
  bool restore(State* snapshot) {
    if (!snapshot) return false;
    value = snapshot->value;
    delete snapshot;
    return true;
  }
};

class UndoHistoryTest : public ::testing::Test {
protected:
  void TearDown() override {
    setMaxUndoNo(kMaxUndoDepth);
    EXPECT_EQ(State::live, 0);
    EXPECT_EQ(Job::live, 0);
  }
};

}  // namespace

TEST_F(UndoHistoryTest, DepthIsClampedWhenSet) {
  for (auto [set, got] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {20, 20}, {21, 20}}) {
    setMaxUndoNo(set);
    EXPECT_EQ(maxUndoNo(), got) << set;
    EXPECT_EQ(History().capacity(), got) << set;
  }
}

TEST_F(UndoHistoryTest, UndoAndRedoOverDepthThreeDropTheOldest) {
  setMaxUndoNo(3);
  Document doc;
  for (int v = 1; v <= 4; ++v) doc.change(v);
  EXPECT_EQ(doc.history.undoCount(), 3);
  EXPECT_EQ(State::live, 3);  // the snapshot of value 0 was destroyed

  EXPECT_TRUE(doc.undo());
  EXPECT_TRUE(doc.undo());
  EXPECT_TRUE(doc.undo());
  EXPECT_EQ(doc.value, 1);
  EXPECT_FALSE(doc.undo());  // the first change can no longer be undone
  EXPECT_EQ(doc.value, 1);
  EXPECT_EQ(doc.history.redoCount(), 3);

  EXPECT_TRUE(doc.redo());
  EXPECT_TRUE(doc.redo());
  EXPECT_TRUE(doc.redo());
  EXPECT_FALSE(doc.redo());
  EXPECT_EQ(doc.value, 4);
  EXPECT_EQ(doc.history.undoCount(), 3);
}

TEST_F(UndoHistoryTest, NewChangeEmptiesRedoButRedoKeepsUndo) {
  Document doc;
  doc.change(1);
  doc.change(2);
  doc.undo();
  EXPECT_EQ(doc.history.redoCount(), 1);
  doc.redo();
  EXPECT_EQ(doc.history.undoCount(), 2);  // redo appends, it does not empty the undo list
  doc.undo();
  doc.change(7);
  EXPECT_EQ(doc.history.redoCount(), 0);
  EXPECT_FALSE(doc.redo());
  EXPECT_EQ(doc.value, 7);
  doc.undo();
  EXPECT_EQ(doc.value, 1);
}

TEST_F(UndoHistoryTest, KindIsKeptAcrossUndo) {
  Document doc;
  doc.change(1, 1);
  doc.change(2, 4);
  doc.undo();
  EXPECT_EQ(doc.history.redoCount(), 1);
  State* redo = doc.history.popRedo(State(0, 0));
  EXPECT_EQ(redo->changeKind(), 4);
  EXPECT_EQ(redo->value, 2);
  delete redo;
  EXPECT_EQ(doc.history.undoAt(0)->changeKind(), 1);
}

TEST_F(UndoHistoryTest, FullJobListDestroysTheOldestJob) {
  setMaxUndoNo(2);
  History history;
  Job* first = new Job;
  Job* second = new Job;
  Job* third = new Job;
  history.pushJob(first);
  history.pushJob(second);
  history.pushSnapshot(new State(0, 3));
  history.pushJob(third);
  EXPECT_EQ(history.jobCount(), 2);
  EXPECT_EQ(Job::live, 2);
  EXPECT_EQ(history.jobAt(0), second);
  EXPECT_EQ(history.jobAt(1), third);
  EXPECT_EQ(history.undoCount(), 1);  // jobs and snapshots are separate lists
}
