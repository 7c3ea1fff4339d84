#pragma once
// A fixed row of item pointers with a count: the sheet stack, the channels
// and the groups of a picture. Slots at and above the count are empty. The
// row does not own its items.
//
// Threads: as its picture.
#include <cstdint>

#include "imagestore/Vore.h"

template <class T, uint32_t N>
class ItemSlots {
public:
  static constexpr uint32_t kCapacity = N;

  uint32_t count() const { return count_; }
  bool full() const { return count_ == N; }
  T* operator[](uint32_t index) const { return items_[index]; }
  T* const* begin() const { return items_; }
  T* const* end() const { return items_ + count_; }

  // The index of `item`, or -1.
  int32_t find(const T* item) const {
    for (uint32_t i = 0; item && i < count_; ++i)
      if (items_[i] == item) return int32_t(i);
    return -1;
  }
  // The item at `index`; IAccessError message 5 at or above the count.
  T* at(uint32_t index, const IExceptionLocation& location) const {
    if (index >= count_) throwMessage<IAccessError>(5, location);
    return items_[index];
  }
  // The index of `item`; IAccessError message 1 when it is not here.
  uint32_t indexOf(const T* item, const IExceptionLocation& location) const {
    const int32_t i = find(item);
    if (i < 0) throwMessage<IAccessError>(1, location);
    return uint32_t(i);
  }

  // Puts `item` at `index` (at most the count), the items from there
  // moving up; false when the row is full.
  bool insert(uint32_t index, T* item) {
    if (full() || index > count_) return false;
    for (uint32_t i = count_; i > index; --i) items_[i] = items_[i - 1];
    items_[index] = item;
    ++count_;
    return true;
  }
  bool append(T* item) { return insert(count_, item); }
  // Takes the item at `index` out, the items above moving down.
  T* removeAt(uint32_t index) {
    T* item = items_[index];
    for (uint32_t i = index + 1; i < count_; ++i) items_[i - 1] = items_[i];
    items_[--count_] = nullptr;
    return item;
  }
  // A partial row: `item` alone at `index` of an empty row that keeps
  // `count` (at most N, above index) as its count; the other slots stay empty.
  void setPartial(uint32_t index, T* item, uint32_t count) {
    clear();
    items_[index] = item;
    count_ = count;
  }
  // Empties every slot; the items are not touched.
  void clear() {
    for (uint32_t i = 0; i < count_; ++i) items_[i] = nullptr;
    count_ = 0;
  }

private:
  T* items_[N] = {};
  uint32_t count_ = 0;
};
