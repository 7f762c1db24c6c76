// A field of the state seen as a row of slots (patterns, phases or atoms)
// and the two moves the count changes make on it.
//
// Element (s, r, i) of a view, slot s from 1, run r and item i from 0, is
// base[(s - 1) * slot_stride + r * run_stride + i]: one slot's part of the
// field is `runs` runs of `run_length` adjacent elements. A field with the
// slot index last has one run per slot (its slot is contiguous); a field
// with the slot index first has one element per run and a run for every
// value of its other indices.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace tessaro::count_changes {

template <class T>
struct Slot_View {
  T* base = nullptr;
  int slots = 0;
  std::ptrdiff_t slot_stride = 1;
  int runs = 1;
  std::ptrdiff_t run_stride = 0;
  int run_length = 1;

  T& at(int s, int r = 0, int i = 0) const { return base[(s - 1) * slot_stride + r * run_stride + i]; }
  // Elements in one slot.
  std::size_t slot_size() const { return static_cast<std::size_t>(runs) * static_cast<std::size_t>(run_length); }
};

// Walks the slots of one (run, item) position.
template <class T>
class Slot_Iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = T*;
  using reference = T&;

  Slot_Iterator() = default;
  Slot_Iterator(T* p, std::ptrdiff_t stride) : p_(p), stride_(stride) {}
  T& operator*() const { return *p_; }
  Slot_Iterator& operator++() {
    p_ += stride_;
    return *this;
  }
  Slot_Iterator operator++(int) {
    Slot_Iterator t = *this;
    ++*this;
    return t;
  }
  Slot_Iterator& operator--() {
    p_ -= stride_;
    return *this;
  }
  Slot_Iterator operator--(int) {
    Slot_Iterator t = *this;
    --*this;
    return t;
  }
  friend bool operator==(const Slot_Iterator& a, const Slot_Iterator& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
  std::ptrdiff_t stride_ = 1;
};

// Copies a range of n elements to a destination that may overlap it, with
// the result of reading the whole source first.
template <class It>
void overlapping_copy(It first, It last, It dest_first, It dest_last, bool toward_front) {
  if (toward_front) std::copy(first, last, dest_first);
  else
    std::copy_backward(first, last, dest_last);
}

// Slots from .. from + n - 1 onto slots to .. to + n - 1, as if every
// source slot were read before any destination is written. Slots outside
// 1 .. view.slots are neither read nor written.
template <class T>
void move_slots(const Slot_View<T>& v, int from, int to, int n) {
  if (v.base == nullptr || n <= 0 || from == to) return;
  const int lo = std::max(from, to);
  const int hi_room = v.slots - std::max(from, to) + 1;  // slots available behind the later start
  n = std::min(n, hi_room);
  if (lo < 1 || n <= 0 || std::min(from, to) < 1) return;
  const bool toward_front = to < from;
  if (v.runs == 1 && v.run_length == v.slot_stride) {
    // The slots lie one behind the other: one block.
    T* src = &v.at(from);
    T* dst = &v.at(to);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n) * v.slot_stride;
    overlapping_copy(src, src + count, dst, dst + count, toward_front);
    return;
  }
  for (int r = 0; r < v.runs; ++r) {
    for (int i = 0; i < v.run_length; ++i) {
      Slot_Iterator<T> src(&v.at(from, r, i), v.slot_stride);
      Slot_Iterator<T> dst(&v.at(to, r, i), v.slot_stride);
      Slot_Iterator<T> src_end = src, dst_end = dst;
      std::advance(src_end, n);
      std::advance(dst_end, n);
      overlapping_copy(src, src_end, dst, dst_end, toward_front);
    }
  }
}

// One slot copied into another (distinct) slot.
template <class T>
void copy_slot(const Slot_View<T>& v, int from, int to) {
  if (v.base == nullptr || from == to || from < 1 || to < 1 || from > v.slots || to > v.slots) return;
  for (int r = 0; r < v.runs; ++r) {
    T* src = &v.at(from, r);
    std::copy(src, src + v.run_length, &v.at(to, r));
  }
}

// Views of the common shapes.

// A table with one element per slot (Fixed1, std::array, a vector of
// `slots` elements).
template <class T>
Slot_View<T> each(T* first, int slots) {
  return {first, slots, 1, 1, 0, 1};
}
template <class A>
auto each(A& a) {
  return each(&*std::begin(a), static_cast<int>(std::size(a)));
}
// slot_size elements per slot, slot index last.
template <class T>
Slot_View<T> slot_last(T* first, int slot_size, int slots) {
  return {first, slots, slot_size, 1, 0, slot_size};
}
// The slot index first, `others` values of the indices behind it.
template <class T>
Slot_View<T> slot_first(T* first, int slots, int others) {
  return {first, slots, 1, others, slots, 1};
}

}  // namespace tessaro::count_changes
