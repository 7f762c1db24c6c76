// Copying and deleting a phase: every per-phase field of the state and the
// atoms of the phase in every per-atom field (slot_tables.h), with the
// form-factor objects that the atoms hold.
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "refinement/count_changes/count_changes.h"
#include "refinement/count_changes/slot_tables.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace cc = count_changes;

namespace {

int atoms_before(int p) {
  int t = 0;
  for (int q = 1; q < p; ++q) t += phase_control.nat(q);
  return t;
}

// The form-factor objects are numbered over all phases in the order of the
// atoms that hold them; an atom names its object by Spc.
bool holds_sash(int a, int p) {
  const int nt = std::abs(atom_texts.n_t[static_cast<std::size_t>(a - 1)]);
  return (nt == 4 || nt == 5) && std::abs(phase_control.jbt(p)) != 15 &&
         atom_texts.typ[static_cast<std::size_t>(a - 1)].view() == "SASH";
}
bool holds_ff_object(int a, int p) {
  const int nt = std::abs(atom_texts.n_t[static_cast<std::size_t>(a - 1)]);
  const std::string_view t = atom_texts.typ[static_cast<std::size_t>(a - 1)].view();
  return (nt == 4 || nt == 5) && std::abs(phase_control.jbt(p)) == 10 &&
         (t == "MULT" || t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "DISP");
}

// Objects of the atoms of phases 1 .. phases, in atom order.
template <class Holds>
int objects_held(int phases, Holds holds) {
  int count = 0, a = 0;
  for (int p = 1; p <= phases; ++p)
    for (int k = 1; k <= phase_control.nat(p); ++k)
      if (holds(++a, p)) ++count;
  return count;
}

// Numbers the objects again in the order of the atoms of phases
// 1 .. phases, each atom keeping its own object (a copied atom gets a copy
// of its source's).
template <class Object, std::size_t N, class Holds>
void renumber_objects(std::array<Object, N>& objects, std::int32_t& count, int phases, Holds holds) {
  std::array<Object, N> renumbered = objects;
  int next = 0, a = 0;
  for (int p = 1; p <= phases; ++p) {
    for (int k = 1; k <= phase_control.nat(p); ++k) {
      ++a;
      if (!holds(a, p)) continue;
      std::int32_t& spc = atom_state.spc[static_cast<std::size_t>(a - 1)];
      if (spc < 1 || spc > static_cast<int>(N) || next >= static_cast<int>(N)) continue;
      renumbered[static_cast<std::size_t>(next)] = objects[static_cast<std::size_t>(spc - 1)];
      spc = ++next;
    }
  }
  objects = renumbered;
  count = next;
}

void renumber_all_objects(int phases) {
  renumber_objects(atom_state.sash_object, atom_state.sash_count, phases, holds_sash);
  renumber_objects(atom_state.ff_object, atom_state.ff_object_count, phases, holds_ff_object);
}

std::string no_such_phase(int p, int nph) {
  return "There is no Phase " + std::to_string(p) + " among the " + std::to_string(nph) + " of the run!";
}

}  // namespace

bool copy_phase(int source) {
  const int nph = run_control.nph;
  if (nph > limits::npht - 1) {
    window_message_writer(" => Error copying the Phase. You already have the maximum number of phases allowed!");
    return false;
  }
  if (source < 1 || source > nph) {
    window_message_writer(" => Error copying the Phase. " + no_such_phase(source, nph));
    return false;
  }
  const int total = atoms_before(nph + 1);
  const int nat = phase_control.nat(source);
  if (total + nat > limits::nats) {
    window_message_writer(" => Error copying the Phase. The maximum number of atoms allowed was superada!");
    return false;
  }
  const int first = atoms_before(source);
  const int source_last = first + nat;
  auto in_source = [&](auto holds) {
    int n = 0;
    for (int a = first + 1; a <= source_last; ++a) n += holds(a, source) ? 1 : 0;
    return n;
  };
  if (objects_held(nph, holds_sash) + in_source(holds_sash) > limits::n_sash ||
      objects_held(nph, holds_ff_object) + in_source(holds_ff_object) > limits::n_ff_objects) {
    window_message_writer(" => Error copying the Phase. The maximum number of form-factor objects would be exceeded!");
    return false;
  }
  cc::visit_phase_fields([&](const char*, auto view) { cc::copy_slot(view, source, nph + 1); });
  // Rows from the source's first atom on fill the free rows behind the last
  // atom; the source rows are read before any is written.
  const int free_rows = limits::nats - total;
  cc::visit_atom_fields([&](const char*, auto view) { cc::move_slots(view, first + 1, total + 1, free_rows); });
  renumber_all_objects(nph + 1);
  return true;
}

bool delete_phase(int iph) {
  const int nph = run_control.nph;
  if (nph <= 0) {
    window_message_writer(" => Error deleting Phase. None phase is defined at the moment!");
    return false;
  }
  if (iph < 1 || iph > nph) {
    window_message_writer(" => Error deleting Phase. " + no_such_phase(iph, nph));
    return false;
  }
  const int first = atoms_before(iph);
  const int through = first + phase_control.nat(iph);
  cc::visit_phase_fields([&](const char*, auto view) { cc::move_slots(view, iph + 1, iph, nph - iph); });
  cc::visit_atom_fields(
      [&](const char*, auto view) { cc::move_slots(view, through + 1, first + 1, limits::nats - through); });
  // The removed atoms' objects go; the others keep theirs.
  renumber_all_objects(nph - 1);
  return true;
}

}  // namespace tessaro
