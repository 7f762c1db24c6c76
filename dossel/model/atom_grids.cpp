// The atom grids' common store and the grid of nuclear phases: the atoms
// grid, the anisotropic / form-factor grid and the harmonic form factors.
#include "dossel/model/atom_grids.h"

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dossel/model/atom_list.h"
#include "dossel/model/atom_rows.h"
#include "dossel/model/codewords.h"
#include "dossel/model/model_file.h"
#include "dossel/model/restraints.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The position in this table gives the option, so both lookups below depend on its order: N_t 4
// sits at index 2 and is option 3, and N_t -2 at index 3 is option 4.
constexpr int nuclear_codes[4] = {0, 2, 4, -2};

// Slots shown by the nuclear atoms grid and its thermal grid. The B cell of
// an anisotropic atom is a read-only placeholder and is not stored.
bool nuclear_shown(const Atom_Row& r, int s) {
  // Slots 1 to 5 belong to the atoms grid for every option, apart from slot 4 of option 2.
  // Answering false here keeps that placeholder out of both the undefined-cell check and the
  // store.
  if (s <= 5) return !(s == 4 && r.option == 2);
  // The thermal slots depend on the option: 13 to 18 for option 2, 19 to 32 for option 3. Options
  // 1 and 4 show none, so their values in those slots stay as the atom's record has them.
  if (r.option == 2) return s >= 13 && s <= 18;
  if (r.option == 3) return s >= 19 && s <= 32;
  return false;
}

// What names an atom the rows deleted goes with it: the restraints naming
// its label (unless an atom of the phase still bears it), the limits and
// linear-restraint terms of the numbers only it refined. Said in
// deletion_notice; the numbers noted for Save.
std::string deletion_notice;

// Runs after the new rows are in the model, because it compares the labels and counts now there
// with the copies taken before the store. Entry k - 1 of both copies describes the phase's former
// atom k.
void drop_references_to_deleted_atoms(int phase, const std::vector<Atom_Row>& rows,
                                      const std::vector<std::string>& labels_before,
                                      const std::vector<std::set<int>>& numbers_before) {
  // An atom counts as deleted when no row names it as source. New rows put 0 in this set, which
  // matches no former atom since those count from 1.
  std::set<int> kept_sources;
  for (const Atom_Row& r : rows) kept_sources.insert(r.source);
  std::set<std::string> labels_now;
  for (int k = 1; k <= phase_control.nat(phase); ++k)
    labels_now.insert(
        std::string(rt::trim(atom_texts.label[static_cast<std::size_t>(first_atom(phase) + k - 1)].view())));
  std::set<std::string> labels;
  std::set<int> numbers;
  std::vector<std::string> deleted;
  for (int k = 1; k <= static_cast<int>(labels_before.size()); ++k) {
    if (kept_sources.contains(k)) continue;
    const std::string& label = labels_before[static_cast<std::size_t>(k - 1)];
    // The name is noted even when another atom still bears the label, since the numbers of the
    // deleted atom may still have to go.
    deleted.push_back(label);
    // Restraints name an atom by the first four characters of its label.
    if (!labels_now.contains(label))
      labels.insert(std::string(rt::trim(label.substr(0, std::min<std::size_t>(4, label.size())))));
    numbers.insert(numbers_before[static_cast<std::size_t>(k - 1)].begin(),
                   numbers_before[static_cast<std::size_t>(k - 1)].end());
  }
  if (deleted.empty()) return;
  // A number that something left in the model still refines must survive. If the deleted atom
  // carried 4 and 7 and another quantity still refines 7, only 4 is dropped.
  for (const auto& [code, m] : refined_numbers()) numbers.erase(m);
  note_numbers_dropped(numbers);
  const std::string dropped = drop_references(phase, labels, numbers);
  if (dropped.empty()) return;
  std::string who;
  for (std::size_t i = 0; i < deleted.size(); ++i) who += (i == 0 ? "" : ", ") + deleted[i];
  deletion_notice = "Removed with the atom" + std::string(deleted.size() > 1 ? "s " : " ") + who + ":\n" + dropped;
}

}  // namespace

// Hands over the text and empties the store in one step, so a second call without a new deletion
// returns "".
std::string take_deletion_notice() { return std::exchange(deletion_notice, std::string()); }

bool bond_valence_phase(int phase) {
  const int jdi = phase_control.jdi(phase);
  return (jdi == 3 || jdi == 4) && rt::eq_padded(phase_state.bvs_word(phase).view(), "BVS");
}

int atom_phase_kind(int phase) { return phase_control.jbt(phase); }
bool basis_functions(int phase) { return phase_control.isy(phase) == -2; }

// first_atom gives the index just before the phase's first atom. With first 10, row 1 is atom 11:
// the parameter tables take 11, the zero-based text and state arrays take 10.
std::vector<Atom_Row> phase_atom_rows(int phase) {
  std::vector<Atom_Row> rows;
  const int first = first_atom(phase);
  for (int k = 1; k <= phase_control.nat(phase) && first + k <= limits::nats; ++k) {
    const int a = first + k;
    Atom_Row r;
    r.source = k;
    r.label = rt::trim(atom_texts.label[a - 1].view());
    r.typ = rt::trim(atom_texts.typ[a - 1].view());
    r.n_t = atom_texts.n_t[a - 1];
    r.spc = atom_state.spc[a - 1];
    r.mag = atom_state.mag[a - 1];
    r.vek = atom_state.vek[a - 1];
    r.nki = atom_state.nki[a - 1];
    r.dep = atom_state.dep[a - 1];
    r.dvek = atom_state.dvek[a - 1];
    // Hidden slots are copied too, and slot[0] stays unused so that the indices match the slot
    // numbers.
    for (int s = 1; s <= limits::nat_p; ++s)
      r.slot[static_cast<std::size_t>(s)] = {atom_parameters.value(a, s), atom_parameters.code(a, s), true};
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string naming_cell(std::string_view text, const std::string& cell) {
  return std::string(text) + (cell.empty() ? "" : ": " + cell);
}

std::string naming_cell(std::string_view text, const Grid_Value& v) { return naming_cell(text, v.cell); }

// Stops at the first bad cell, testing label, type and then the slots of each row in ascending
// order. A slot that shown rejects may be undefined without causing a refusal. The caller may pass
// null for undefined when it needs only the answer.
bool rows_defined(const std::vector<Atom_Row>& rows, const Shown_Slots& shown, Grid_Value* undefined) {
  const auto blank = [&](const std::string& text, const std::string& cell) {
    // An empty text counts as blank too, as the search finds nothing in it.
    if (text.find_first_not_of(' ') != std::string::npos) return false;
    if (undefined) *undefined = {0.0f, 0.0f, false, cell};
    return true;
  };
  for (const Atom_Row& r : rows) {
    if (blank(r.label, r.label_cell) || blank(r.typ, r.typ_cell)) return false;
    for (int s = 1; s <= limits::nat_p; ++s)
      if (const Grid_Value& v = r.slot[static_cast<std::size_t>(s)]; shown(r, s) && !v.defined) {
        if (undefined) *undefined = v;
        return false;
      }
  }
  return true;
}

bool integers_read(const std::vector<Atom_Row>& rows, Grid_Value* undefined) {
  for (const Atom_Row& r : rows)
    if (!r.integer_cell.empty()) {
      if (undefined) *undefined = {0.0f, 0.0f, false, r.integer_cell};
      return false;
    }
  return true;
}

// Works in stages: note what the old atoms own, resize the phase, lay each row over its saved
// record, then renumber the form-factor objects. A refused renumbering is rolled back from the
// saved copies. A null sash means the caller has no harmonic grid, and the object table before the
// store is kept.
bool store_atom_rows(int phase, const std::vector<Atom_Row>& rows, unsigned fields, const Shown_Slots& shown,
                     const std::vector<Sash_Object>* sash, std::string& message) {
  const int first = first_atom(phase);
  const int n = static_cast<int>(rows.size());
  // The labels and the parameter numbers of the atoms as they stand, for
  // what refers to an atom that the rows delete.
  std::vector<std::string> labels_before;
  std::vector<std::set<int>> numbers_before(static_cast<std::size_t>(phase_control.nat(phase)));
  for (int k = 1; k <= phase_control.nat(phase); ++k)
    labels_before.emplace_back(rt::trim(atom_texts.label[static_cast<std::size_t>(first + k - 1)].view()));
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    // q.atom counts through all phases; subtracting first gives the place in this phase. With
    // first 10, atom 12 is k = 2, and atoms of other phases fall outside the range tested next.
    const int k = q.atom - first;
    if (q.family == Refinable_Family::atom && k >= 1 && k <= static_cast<int>(numbers_before.size()))
      if (const int m = split_codeword(*q.code).n; m > 0) numbers_before[static_cast<std::size_t>(k - 1)].insert(m);
  });
  // The records are taken out before any atom moves; the objects they name
  // by Spc are numbered again once they are all back.
  const Atom_Records saved(first + 1, phase_control.nat(phase));
  const auto sash_before = atom_state.sash_object;
  const auto sash_count_before = atom_state.sash_count;
  const auto ff_before = atom_state.ff_object;
  const auto ff_count_before = atom_state.ff_object_count;
  if (!resize_phase_atoms(phase, n, message, false)) return false;
  for (int k = 1; k <= n; ++k) {
    const Atom_Row& r = rows[static_cast<std::size_t>(k - 1)];
    const int a = first + k;
    // The whole old record goes in first and the edited cells over it; the other order would
    // overwrite the edits. Reading from the saved copy matters when atoms change places: if row 1
    // has source 3 and row 3 has source 1, neither overwrites what the other needs.
    saved.put(r.source, a);
    atom_texts.label[a - 1] = r.label;
    atom_texts.typ[a - 1] = r.typ;
    // A field whose bit is not set in fields keeps the value of the record just put back, whatever
    // the row holds.
    if (fields & field_n_t) atom_texts.n_t[a - 1] = r.n_t;
    if (fields & field_spc) atom_state.spc[a - 1] = r.spc;
    if (fields & field_mag_vek) {
      atom_state.mag[a - 1] = r.mag;
      atom_state.vek[a - 1] = r.vek;
    }
    if (fields & field_waves) {
      atom_state.nki[a - 1] = r.nki;
      atom_state.dep[a - 1] = r.dep;
      atom_state.dvek[a - 1] = r.dvek;
    }
    for (int s = 1; s <= limits::nat_p; ++s) {
      if (!shown(r, s)) continue;
      atom_parameters.value(a, s) = r.slot[static_cast<std::size_t>(s)].value;
      atom_parameters.code(a, s) = r.slot[static_cast<std::size_t>(s)].code;
    }
  }
  // A row that keeps its own record has the Spc of the numbering before.
  if (sash == nullptr) {
    atom_state.sash_object = sash_before;
    atom_state.sash_count = sash_count_before;
  }
  atom_state.ff_object = ff_before;
  atom_state.ff_object_count = ff_count_before;
  if (renumber_form_factor_objects(sash != nullptr ? phase : 0, sash != nullptr ? *sash : std::vector<Sash_Object>{},
                                   message)) {
    // Done only once nothing can be refused any more, as the rollback below does not bring back
    // dropped references.
    drop_references_to_deleted_atoms(phase, rows, labels_before, numbers_before);
    return true;
  }
  // Refused: the phase's atoms and the objects as they were.
  std::string unused;
  // The old count must be back before the records are, each at its own place first + k. The
  // separate string keeps this resize from replacing the reason for the refusal in message.
  resize_phase_atoms(phase, saved.count(), unused, false);
  for (int k = 1; k <= saved.count(); ++k) saved.put(k, first + k);
  atom_state.sash_object = sash_before;
  atom_state.sash_count = sash_count_before;
  return false;
}

// ---- nuclear phases

int nuclear_option_of(int n_t) {
  // N_t -2 gives 4, while 5 is not in the table and gives 0.
  for (int k = 0; k < 4; ++k)
    if (nuclear_codes[k] == n_t) return k + 1;
  return 0;
}

// An option outside 1 to 4 falls back to N_t 0, the code of option 1.
int nuclear_n_t_of(int option) { return option >= 1 && option <= 4 ? nuclear_codes[option - 1] : 0; }

// Filling and storing both use this test to pair atoms with harmonic rows, so they must agree on
// it. A "SASH" atom with N_t 5 shown as option 1 counts; one with N_t 4 switched to option 1 does
// not, because 4 has an option of its own.
bool is_sash_row(const Atom_Row& r) {
  // Option 1 of an N_t that no option carries (5: form factor and betas)
  // keeps that N_t, and with it the atom's record.
  const bool kept = r.option == 1 && nuclear_option_of(r.n_t) == 0 && (std::abs(r.n_t) == 4 || std::abs(r.n_t) == 5);
  return r.typ == "SASH" && (r.option == 3 || kept);
}

std::vector<int> thermal_grid_atoms(const std::vector<Atom_Row>& atoms) {
  std::vector<int> out;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    if (atoms[i].option == 2 || atoms[i].option == 3) out.push_back(static_cast<int>(i));
  return out;
}

// The kind is compared with its trailing blank, and whatever is not "klj " is shown as option 1.
// The matrix elements get code 0.
Sash_Rows sash_rows_of(const Sash_Object& o) {
  Sash_Rows s;
  s.option = o.kind.view() == "klj " ? 2 : 1;
  for (std::size_t k = 0; k < 9; ++k) s.matrix[k] = {o.matrix[k], 0.0f, true};
  s.count = o.n;
  s.index = o.terms;
  return s;
}

Nuclear_Atoms fill_nuclear_atoms(int phase) {
  Nuclear_Atoms g;
  g.bond_valence = bond_valence_phase(phase);
  g.atoms = phase_atom_rows(phase);
  const std::vector<Sash_Object> records = phase_sash_records(phase);
  std::size_t k = 0;
  for (Atom_Row& r : g.atoms) {
    // An N_t without an option gives 0, which is raised to 1 for the grid. This has to come before
    // is_sash_row, which reads the option.
    r.option = std::max(1, nuclear_option_of(r.n_t));
    // k moves on only at "SASH" rows, so records and atoms pair up in order. Atoms beyond the last
    // record get default rows.
    if (is_sash_row(r)) g.sash.push_back(k < records.size() ? sash_rows_of(records[k++]) : Sash_Rows{});
  }
  return g;
}

// All checks work on the caller's rows and a local object list; the model is first touched by
// store_atom_rows at the end.
std::string store_nuclear_atoms(int phase, const Nuclear_Atoms& g) {
  if (Grid_Value u; !rows_defined(g.atoms, nuclear_shown, &u)) return naming_cell("Some cells are undefined (II)", u);
  if (Grid_Value u; !integers_read(g.atoms, &u)) return naming_cell("Some cells are undefined (II)", u);
  std::vector<Sash_Object> sash;
  std::size_t k = 0;
  for (const Atom_Row& r : g.atoms) {
    if (!is_sash_row(r)) continue;
    // The harmonic rows are consumed in atom order, as they were filled; too few of them refuses
    // the store.
    if (k >= g.sash.size()) return "Some cells are undefined (III)";
    const Sash_Rows& s = g.sash[k++];
    if (!s.defined) return "Some cells are undefined (III)";
    for (const Grid_Value& m : s.matrix)
      if (!m.defined) return naming_cell("Some cells are undefined (III)", m);
    // The count has to be checked before the copy below, which uses it as the bound for indexing
    // the terms.
    if (s.count < 0 || s.count > limits::n_sash_terms)
      return "N. Coeff.: " + std::to_string(s.count) + " coefficients; a harmonic form factor holds 0 to " +
             std::to_string(limits::n_sash_terms);
    Sash_Object o;
    o.kind = s.option == 2 ? "klj " : "ylmp";
    for (std::size_t i = 0; i < 9; ++i) o.matrix[i] = s.matrix[i].value;
    o.n = s.count;
    // A "klj " term has two indices and a "ylmp" term three, so the third index in the grid is not
    // carried over for option 2.
    for (int j = 0; j < s.count; ++j)
      for (int i = 0; i < (s.option == 2 ? 2 : 3); ++i)
        o.terms[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
            s.index[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
    sash.push_back(o);
  }
  std::vector<Atom_Row> rows = g.atoms;
  // With N_t 5, a row left at option 1 keeps 5, while one changed to option 2 gets 2. A row with
  // N_t 4 changed to option 1 gets 0.
  for (Atom_Row& r : rows) {
    // An N_t that no option carries stays while its row shows option 1.
    if (!(r.option == 1 && nuclear_option_of(r.n_t) == 0)) r.n_t = nuclear_n_t_of(r.option);
  }
  std::string message;
  // Spc is taken from the rows only for a bond-valence phase; otherwise the atom's record supplies
  // it.
  const unsigned fields = field_n_t | (g.bond_valence ? field_spc : 0u);
  if (!store_atom_rows(phase, rows, fields, nuclear_shown, &sash, message)) return message;
  return "";
}

}  // namespace dossel
