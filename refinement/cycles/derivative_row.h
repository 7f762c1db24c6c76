// The derivative row of one phase in one pattern: a routine adds the
// partial derivative of its value with respect to a slot to the entry of
// the slot's refined parameter (slots not refined, or numbered beyond the
// run's count, are skipped). The reflection quantities keep each
// reflection's row in its slot of the derivative ring, DERSTO(j, slot),
// with the list of its entries that are not zero (each entry the
// derivative of the slot's quantity times its multiplier, the factor by
// which the parameter moves the quantity); a point sum adds the
// row, entry by entry times its factor, into the point's row.
#pragma once

#include <cstdint>
#include <vector>

#include "refinement/refinement_arrays.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/global_state.h"

namespace tessaro::cycle_rows {

struct Row {
  int phase, p, n_refined;
  float& value(int slot) const { return phase_pattern_parameters.value(phase, slot, p); }
  // The derivative v of the slot's quantity, times its multiplier.
  void slot(int s, float v) const {
    number(phase_pattern_parameters.number(phase, s, p), slot_multiplier(phase, s, p) * v);
  }
  void global(int s, float v) const { number(pattern_parameters.number(s, p), global_multiplier(s, p) * v); }
  void number(int k, float v) const {
    if (k > 0 && k <= n_refined) deriv(k) += v;
  }
};

// DERSTO(1 .. n_refined, slot) = DERIV(1 .. n_refined), and the numbers of
// its entries that are not zero (a NaN counts as not zero), in increasing
// order. The slot's classes (below) are no longer valid.
void store_reflection_row(int slot, int n_refined);
// The room of the lists for every slot of the ring at n_refined entries (what
// the first store_reflection_row makes), before rows are stored on several
// threads at once.
void reserve_reflection_rows(int n_refined);

// The factor class of each listed entry of a slot's row: the rules of a
// shape, walked once per reflection, give each refined parameter one of a
// few factors (the same for all its points), so a point sum forms those
// few values and adds the row entry by entry times its class's value.
// room_for_row_classes returns the slot's room (one class per listed
// entry) and marks the classes valid; row_classes gives the list, the
// classes and their count, false when none are valid.
// forget_row_classes marks them not valid.
std::uint8_t* room_for_row_classes(int slot);
// After the classes of a slot are written: its runs of consecutive
// parameter numbers of one class (the coordinates of a large cell are one
// long run), which add_row_by_classes adds as dense vectors.
void finish_row_classes(int slot);
void forget_row_classes(int slot);
bool row_classes(int slot, const std::int32_t*& index, const std::uint8_t*& classes, int& count);
// DERIV(j) += row(j) * ck * value[class] over the listed entries of slot s.
void add_row_by_classes(int s, float ck, const float* value);

// The class of every refined parameter 1 .. n_refined of slot s's row
// (class_of_number[j], from the same rules as the listed entries' classes),
// after finish_row_classes: the slot's terms can then be kept by
// keep_row_term. Up to 8 different patterns of classes over the row's
// groups of 8 parameters are kept; a row with more keeps none.
void set_dense_classes(int slot, const std::uint8_t* class_of_number, int n_refined);
// A point sum's terms row(j) * ck * value[class(j)] of slot s, kept to be
// added together into DERIV by add_kept_row_terms (ck and every value
// finite; a slot without dense classes is added at once, after the terms
// kept before it). Each element of DERIV receives its terms in the order
// they were kept, as add_row_by_classes would have added them one after
// the other: the entries where the row is zero add a zero, which leaves an
// element begun at +0 as it was (such a sum is never -0).
// value holds max_row_classes values (those of no class unused).
constexpr int max_row_classes = 16;
void keep_row_term(int s, float ck, const float* value);
// What keep_row_term looks up for slot s, taken once for all the terms of
// its reflection while the slot's row and classes stay as they are (a
// point sweep's).
struct Kept_Slot {
  int s = 0;
  bool dense = false;  // its terms are kept (else added at once)
  const float* row = nullptr;
  const float* tail = nullptr;  // a copy of the row's last n % 8 entries, then zeros
  const std::uint8_t* signature = nullptr;
  const std::int32_t* index = nullptr;
  int count = 0;
};
Kept_Slot kept_slot(int s);
void keep_row_term(const Kept_Slot& slot, float ck, const float* value);
// Adds the kept terms into DERIV (the parameters eight at a time over all
// kept terms, the sums in vector registers) and forgets them.
void add_kept_row_terms();
// Forgets the kept terms without adding them.
void drop_kept_row_terms();

// The factors of the refined parameters for the reflection in slot s at
// one point, and its row times ck times the factors added into DERIV.
// Only the row's entries that are not zero are visited: every other entry
// would add zero to an entry of DERIV that a sum begun at +0 never leaves
// at -0, so the point's row has the bits of the addition over all entries.
// Where zero times a factor is not zero (ck or a factor not finite), the
// entries concerned are added as well.
class Point_Factors {
 public:
  Point_Factors(int phase, int p, int n_refined, int s);
  int phase, p, n_refined;
  // Every factor v (before the rules of the shape set theirs).
  void reset(float v);
  void number(int k, float v) {
    if (k <= 0 || k > n_refined) return;
    f_[k] = v;
    if (!(v - v == 0.0f)) odd_->push_back(k);
  }
  void slot(int s, float v) { number(phase_pattern_parameters.number(phase, s, p), v); }
  void slots(int first, int last, float v) {
    for (int s = first; s <= last; ++s) slot(s, v);
  }
  void global(int s, float v) { number(pattern_parameters.number(s, p), v); }
  void apply(float ck) const;
 private:
  float* f_;
  const float* row_;
  const std::int32_t* nz_;
  int n_nz_;
  std::vector<std::int32_t>* odd_;
};

}  // namespace tessaro::cycle_rows
