// The shared atom list: a phase's atoms resized in place with the later
// phases moved behind them, whole atom records taken out and put back, and
// the numbering of the form-factor objects.
#include "dossel/model/atom_list.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "refinement/count_changes/slot_tables.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;
namespace cc = tessaro::count_changes;

namespace {

// Keeps one list of atoms for all phases, phase after phase, so an atom's place follows from the
// counts of the phases before it and a changed count shifts the records behind it. Resizing,
// taking records out and putting them back walk the per-atom fields in the same way. Form-factor
// objects live in arrays of their own, and Spc holds an atom's 1-based place there. Renumbering
// rewrites the arrays and Spc together, reading the phase counts as they then stand, so it has to
// follow a change of count.
bool holds_ff_object(int a, int phase) {
  const int nt = std::abs(atom_texts.n_t[a - 1]);
  const std::string_view t = atom_texts.typ[a - 1].view();
  return (nt == 4 || nt == 5) && std::abs(phase_control.jbt(phase)) == 10 &&
         (t == "MULT" || t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "DISP");
}

// Element (r, i) of slot s cleared.
template <class T>
void clear_slot(const cc::Slot_View<T>& v, int s) {
  // Slots outside this table are skipped, so a caller can pass an atom number without knowing how
  // many slots the field has.
  if (s < 1 || s > v.slots) return;
  for (int r = 0; r < v.runs; ++r)
    for (int i = 0; i < v.run_length; ++i) v.at(s, r, i) = T{};
}

// The objects of every atom in atom order; take(a, p, k) gives the object of
// the k-th holding atom of phase p (k from 1) or null to keep its own.
template <class Object, std::size_t N, class Holds, class Take>
bool renumber(std::array<Object, N>& objects, std::int32_t& count, Holds holds, Take take) {
  // Counted first: a refusal leaves every Spc as it was.
  std::size_t holders = 0;
  for (int p = 1, a = 0; p <= run_control.nph; ++p)
    for (int i = 1; i <= phase_control.nat(p) && a < limits::nats; ++i) holders += holds(++a, p) ? 1 : 0;
  if (holders > N) return false;
  // Built apart from the old array, since an object may be needed after its place is reused: atoms
  // with Spc 2 and 1 become 1 and 2, and writing in place would overwrite object 1 before the
  // second atom reads it.
  std::array<Object, N> renumbered{};
  std::size_t next = 0;
  int a = 0;
  for (int p = 1; p <= run_control.nph; ++p) {
    int k = 0;
    for (int i = 1; i <= phase_control.nat(p) && a < limits::nats; ++i) {
      ++a;
      if (!holds(a, p)) continue;
      ++k;
      std::int32_t& spc = atom_state.spc[a - 1];
      // Spc is tested against the old count, which changes only after the walk. Atoms sharing an
      // object each get a copy: Spc 1, 1 becomes 1, 2.
      if (const Object* given = take(p, k)) renumbered[next] = *given;
      else if (spc >= 1 && spc <= count && spc <= static_cast<int>(N))
        renumbered[next] = objects[static_cast<std::size_t>(spc - 1)];
      else
        renumbered[next] = Object{};
      spc = static_cast<std::int32_t>(++next);
    }
  }
  objects = renumbered;
  count = static_cast<std::int32_t>(next);
  return true;
}

}  // namespace

// With counts 3, 5 and 2, phase 3 gives 8, so its first atom is 9; phase 1 gives 0.
int first_atom(int phase) {
  int t = 0;
  for (int q = 1; q < phase; ++q) t += phase_control.nat(q);
  return t;
}

int total_atoms() { return first_atom(run_control.nph + 1); }

// The types accepted here and in holds_ff_object do not overlap, so an atom's Spc is rewritten by
// at most one of the two renumberings.
bool holds_sash_record(int a, int phase) {
  const int nt = std::abs(atom_texts.n_t[a - 1]);
  return (nt == 4 || nt == 5) && std::abs(phase_control.jbt(phase)) != 15 && atom_texts.typ[a - 1].view() == "SASH";
}

bool resize_phase_atoms(int phase, int n, std::string& message, bool renumber) {
  const int old = phase_control.nat(phase);
  const int first = first_atom(phase);
  const int total = total_atoms();
  const int after = total - first - old;
  const int new_total = total - old + n;
  if (n < 0 || new_total > limits::nats) {
    message = "Number of Atoms: " + std::to_string(n) + " atoms in Phase " + std::to_string(phase) + " would make " +
              std::to_string(new_total) + " atoms in all phases; at most " + std::to_string(limits::nats) +
              " are allowed";
    return false;
  }
  if (n == old) return true;
  cc::visit_atom_fields([&](const char*, auto view) {
    // Moving comes before clearing, because a growing phase takes over slots that still hold later
    // atoms. With counts 3, 5, 2 and phase 2 grown to 7, atoms 9 and 10 move to 11 and 12, then 9
    // and 10 are cleared. Shrunk to 4, they move to 8 and 9, and only 10 is cleared.
    cc::move_slots(view, first + old + 1, first + n + 1, after);
    if (n > old)
      for (int a = first + old + 1; a <= first + n; ++a) clear_slot(view, a);
    else
      for (int a = new_total + 1; a <= total; ++a) clear_slot(view, a);
  });
  phase_control.nat(phase) = n;
  std::string unused;
  // Phase 0 matches no phase in the walk, so no records are given and atoms keep the objects their
  // Spc names.
  if (renumber) renumber_form_factor_objects(0, {}, unused);
  return true;
}

Atom_Records::Atom_Records(int first, int count) : count_(count) {
  cc::visit_atom_fields([&](const char*, auto view) {
    using T = std::remove_reference_t<decltype(view.at(1))>;
    // The records travel as raw bytes, which is valid only for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t run_bytes = sizeof(T) * static_cast<std::size_t>(view.run_length);
    std::vector<unsigned char> bytes(run_bytes * static_cast<std::size_t>(view.runs) * static_cast<std::size_t>(count));
    unsigned char* out = bytes.data();
    for (int k = 0; k < count; ++k)
      for (int r = 0; r < view.runs; ++r, out += run_bytes) std::memcpy(out, &view.at(first + k, r), run_bytes);
    // One buffer per field, in visiting order; put finds them again by counting fields in that
    // order.
    fields_.push_back(std::move(bytes));
  });
}

void Atom_Records::put(int k, int a) const {
  std::size_t f = 0;
  cc::visit_atom_fields([&](const char*, auto view) {
    using T = std::remove_reference_t<decltype(view.at(1))>;
    const std::vector<unsigned char>& bytes = fields_[f++];
    if (k < 1 || k > count_) {
      clear_slot(view, a);
      return;
    }
    const std::size_t run_bytes = sizeof(T) * static_cast<std::size_t>(view.run_length);
    // Records lie one after another, each with all its runs: with 3 runs of 8 bytes, record 2
    // starts at byte 24.
    const unsigned char* in = bytes.data() + run_bytes * static_cast<std::size_t>(view.runs) * (k - 1);
    for (int r = 0; r < view.runs; ++r, in += run_bytes) std::memcpy(&view.at(a, r), in, run_bytes);
  });
}

std::vector<Sash_Object> phase_sash_records(int phase) {
  std::vector<Sash_Object> out;
  const int first = first_atom(phase);
  for (int a = first + 1; a <= first + phase_control.nat(phase) && a <= limits::nats; ++a) {
    if (!holds_sash_record(a, phase)) continue;
    const int spc = atom_state.spc[a - 1];
    // A holder without a valid Spc still adds a cleared record, so entry k belongs to the k-th
    // holder, as renumbering counts them.
    out.push_back(spc >= 1 && spc <= atom_state.sash_count ? atom_state.sash_object[spc - 1] : Sash_Object{});
  }
  return out;
}

bool renumber_form_factor_objects(int phase, const std::vector<Sash_Object>& phase_sash, std::string& message) {
  auto& st = atom_state;
  // Each renumbering counts before it changes anything, and the multipolar
  // objects keep their own records: refused, neither leaves a change.
  const bool ff_ok =
      renumber(st.ff_object, st.ff_object_count, holds_ff_object, [](int, int) -> const Ff_Object* { return nullptr; });
  const bool sash_ok =
      ff_ok && renumber(st.sash_object, st.sash_count, holds_sash_record, [&](int p, int k) -> const Sash_Object* {
        if (p != phase) return nullptr;
        // Static, because its address is used after the lambda has returned.
        static const Sash_Object cleared{};
        return k <= static_cast<int>(phase_sash.size()) ? &phase_sash[static_cast<std::size_t>(k - 1)] : &cleared;
      });
  if (sash_ok) return true;
  message = "Too many special form factors: at most " + std::to_string(ff_ok ? limits::n_sash : limits::n_ff_objects) +
            " in all phases";
  return false;
}

}  // namespace dossel
