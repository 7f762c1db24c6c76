// Symmetry constraints of the control file.
#include "refinement/symmetry_constraints.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "refinement/cell_constraints.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_codes.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

namespace cs = klvr_crystallographic_symmetry;
namespace mg = klvr_math_general;
namespace su = klvr_string_utilities;

// Limit per prefix and per list; labels beyond it are dropped without a message.
constexpr int max_labels = 48;
constexpr int max_fix_species = 10;
constexpr int max_same_words = 20;

// The label lists of one phase, by prefix: xyz_, x_, y_, z_, b_.
enum Prefix { p_xyz, p_x, p_y, p_z, p_b, n_prefixes };
// The order must match Prefix, since the enum indexes this table. The blank before z_ keeps it
// from matching the tail of xyz_, which would enter every xyz_ label in the z list as well.
const char* const prefix_text[n_prefixes] = {"xyz_", "x_", "y_", " z_", "b_"};

// Requests gathered from the phase name and all command lines of one phase before any is applied.
// VARY and FIX may therefore come in any order among the command lines; constrain_cell and
// constrain_atoms decide which one wins.
struct Phase_Requests {
  std::array<std::vector<std::string>, n_prefixes> vary, fix;
  std::vector<std::string> fix_species;    // 4 characters each
  // Words come in pairs, species then value: pair n uses words 2n and 2n + 1 and the number
  // same_numbers[n].
  std::vector<std::string> same_words;     // 12 characters each
  std::vector<std::int32_t> same_numbers;  // one per pair
  bool vary_xyz = false, vary_b = false, vary_cell = false;
  bool fix_xyz = false, fix_b = false, fix_cell = false;
  float xyz_multiplier = 1.0f, b_multiplier = 1.0f;
};

// Parameter number held in a codeword. The numbered codes built here are 10 n + multiplier, so
// 31.0 is parameter 3 with multiplier 1.
int number_of(float c) { return decode_codeword(c).n; }

// A real read in free form from position from (1-based) to the end.
bool read_real(std::string_view text, int from, float& value) {
  if (from < 1 || from > static_cast<int>(text.size())) return false;
  const std::string record(text.substr(static_cast<std::size_t>(from - 1)));
  float v = 0.0f;
  // Blank or unreadable text returns false and leaves value untouched, so the caller chooses the
  // default.
  if (rt::trim(record).empty() || rt::list_read(record, rt::InList(&v)) != 0) return false;
  value = v;
  return true;
}

// Every DLIM of the text: n_pat and dlim read after it.
void apply_dlim(int phase, std::string_view text) {
  int start = 1;
  while (start <= static_cast<int>(text.size())) {
    const int k = rt::index(text.substr(static_cast<std::size_t>(start - 1)), "DLIM");
    if (k == 0) break;
    const int pos = start + k - 1;
    // Steps over the four letters and one separator: in "DLIM 2 0.5" the keyword is at 1 and
    // reading starts at 6, giving pattern 2 and 0.5.
    const int from = pos + 5;
    std::int32_t n_pat = 0;
    float dlim = 0.0f;
    bool ok = false;
    if (from <= static_cast<int>(text.size())) {
      const std::string record(text.substr(static_cast<std::size_t>(from - 1)));
      ok = !rt::trim(record).empty() && rt::list_read(record, rt::InList(&n_pat, &dlim)) == 0;
    }
    window_message_writer(" Values of n_pat and dlim: " + rt::fmt("(i3,f8.3)", n_pat, dlim));
    if (!ok || n_pat < 1 || n_pat > limits::npatt) window_message_writer(" => W A R N I N G: Dlim not applied!");
    else
      phase_parameters.dlim(phase)(n_pat) = dlim;
    // The search resumes behind the keyword just handled, so the loop advances each time. If two
    // entries name the same pattern, the later one stays.
    start = from;
  }
}

// Labels that follow every occurrence of the prefixes in the line.
void collect_labels(std::string_view line, std::array<std::vector<std::string>, n_prefixes>& lists) {
  // Each prefix scans the whole line by itself: "VARY x_Fe1 b_O2" puts Fe1 in the x list and O2 in
  // the b list. A label ends at the next blank and is cut to 6 characters.
  for (int p = 0; p < n_prefixes; ++p) {
    const std::string_view pre = prefix_text[p];
    std::size_t at = 0;
    while ((at = line.find(pre, at)) != std::string_view::npos) {
      const std::size_t from = at + pre.size();
      std::size_t end = line.find(' ', from);
      if (end == std::string_view::npos) end = line.size();
      std::string label(line.substr(from, std::min<std::size_t>(end - from, 6)));
      if (!label.empty() && lists[p].size() < max_labels) lists[p].push_back(rt::ftext(6, label));
      at = from;
    }
  }
}

bool in_list(const std::vector<std::string>& list, std::string_view label) {
  for (const auto& l : list)
    if (rt::eq_padded(l, label)) return true;
  return false;
}

// "xyz" or the first "b" of a line when not followed by "_": its position.
int plain_keyword(std::string_view line, std::string_view key) {
  const int k = rt::index(line, key);
  if (k == 0) return 0;
  const std::size_t after = static_cast<std::size_t>(k - 1) + key.size();
  // Tells the request for all atoms from the one for a label: "VARY b" is accepted, while "VARY
  // b_O1" returns 0 here and is left to collect_labels.
  if (after < line.size() && line[after] == '_') return 0;
  return k;
}

void read_phase_name(const std::string& name, Phase_Requests& r) {
  const int v = rt::index(name, "VARY");
  const int f = rt::index(name, "FIX");
  if (v > 0) {
    // The VARY part ends just before FIX, so VARY has to come first in the name. In "VARY xyz FIX
    // b", VARY is at 1 and FIX at 10: positions 1 to 9 free the coordinates and the rest fixes b.
    const int end = f > 0 ? f - 1 : static_cast<int>(name.size());
    if (end >= v) {
      const std::string region(rt::sub(name, v, end));
      if (const int k = rt::index(region, "xyz"); k > 0) {
        r.vary_xyz = true;
        // v + k - 1 is the place of the keyword in the full name, and 4 more skips "xyz" and a
        // separator. For "VARY xyz 0.5" this is 1 + 6 - 1 + 4 = 10, where 0.5 starts; without a
        // number the multiplier is 1.
        if (!read_real(name, v + k - 1 + 4, r.xyz_multiplier)) r.xyz_multiplier = 1.0f;
      }
      if (const int k = rt::index(region, "b"); k > 0) {
        r.vary_b = true;
        if (!read_real(name, v + k - 1 + 2, r.b_multiplier)) r.b_multiplier = 1.0f;
      }
      if (rt::index(region, "cell") > 0) r.vary_cell = true;
    }
  }
  if (f > 0) {
    const std::string region(rt::sub(name, f, static_cast<int>(name.size())));
    if (rt::index(region, "xyz") > 0) r.fix_xyz = true;
    if (rt::index(region, "b") > 0) r.fix_b = true;
    if (rt::index(region, "cell") > 0) r.fix_cell = true;
  }
}

// Adds the requests of one command line to r. The keyword is compared on a left-adjusted copy, so
// leading blanks do not matter; the stored text itself is changed only for SAME.
void read_command_line(int phase, std::string& stored, Phase_Requests& r) {
  const std::string line = rt::adjustl(stored);
  const std::string_view key = std::string_view(line).substr(0, 4);
  if (key == "DLIM") {
    apply_dlim(phase, line);
  } else if (key == "VARY") {
    if (const int k = plain_keyword(line, "xyz"); k > 0) {
      r.vary_xyz = true;
      if (!read_real(line, k + 4, r.xyz_multiplier)) r.xyz_multiplier = 1.0f;
    }
    if (const int k = plain_keyword(line, "b"); k > 0) {
      r.vary_b = true;
      if (!read_real(line, k + 2, r.b_multiplier)) r.b_multiplier = 1.0f;
    }
    if (rt::index(line, "cell") > 0) r.vary_cell = true;
    collect_labels(line, r.vary);
  } else if (key == "FIX_") {
    // The words array is filled to its full size first, because getword writes into it through a
    // view of fixed length.
    std::vector<std::string> words(max_fix_species, rt::ftext(4));
    int count = 0;
    su::getword(rt::sub(line, 8, static_cast<int>(line.size())), rt::View1<std::string>(words.data(), max_fix_species),
                count);
    for (int i = 0; i < std::min(count, max_fix_species); ++i)
      r.fix_species.push_back(words[static_cast<std::size_t>(i)]);
  } else if (key == "SAME") {
    std::vector<std::string> words(max_same_words, rt::ftext(12));
    int count = 0;
    su::getword(rt::sub(line, 10, static_cast<int>(line.size())), rt::View1<std::string>(words.data(), max_same_words),
                count);
    count = std::min(count, max_same_words);
    for (int i = 0; i < count; ++i) r.same_words.push_back(words[static_cast<std::size_t>(i)]);
    // The stored line loses its minus signs, so that a negative value
    // resets Biso only once.
    const int last = rt::len_trim(stored);
    // Only the stored text is changed. same_words was filled beforehand and still has the minus
    // sign, so the reset takes place in this call and not when the line is read again.
    for (int i = 0; i < last; ++i)
      if (stored[static_cast<std::size_t>(i)] == '-') stored[static_cast<std::size_t>(i)] = ' ';
    // One parameter number for each complete pair, which the atoms of that species will share; a
    // species left without a value at the end gets none.
    for (int i = 0; i + 1 < count; i += 2) r.same_numbers.push_back(next_parameter_number(maximum_lcode));
  } else if (std::string_view(line).substr(0, 4) == "FIX ") {
    if (plain_keyword(line, "xyz") > 0) r.fix_xyz = true;
    if (plain_keyword(line, "b") > 0) r.fix_b = true;
    if (rt::index(line, "cell") > 0) r.fix_cell = true;
    collect_labels(line, r.fix);
  }
}

// Frees a fixed quantity by storing a bare multiplier, which carries no parameter number yet;
// constrain_atoms passes it on to Get_atompos_ctr together with the running counter. A code that
// is already set is not changed.
void new_number_if_fixed(float& c, float multiplier = 1.0f) {
  if (std::fabs(c) < 0.001f) c = multiplier;
}

bool anisotropic(int nt) { return nt == 2 || nt == 5; }

// Applies VARY cell, then FIX cell, so FIX wins when both are given. The system's constraints run
// for every pattern even if neither was asked for.
void constrain_cell(int phase, const Phase_Requests& r) {
  auto& ppp = phase_pattern_parameters;
  for (int pat = 1; pat <= run_patterns(); ++pat) {
    // The values are the phase's cell parameters (slots 6 to 11 hold the
    // reciprocal-metric coefficients once the cell line is read); the
    // codes are those of the slots.
    auto& cell = phase_pattern_state.cell_parameters(phase)(pat);
    for (int k = 0; k < 6; ++k) {
      float& c = ppp.code(phase, slots::cell_a + k, pat);
      if (r.vary_cell && std::fabs(c) < 0.001f) c = 1.0f;
      if (r.fix_cell) c = 0.0f;
    }
    // cell_constraints_by_system is not given the cell; it goes through the shared working_cell.
    // The values must be copied in before the call and back after it, or the constrained cell
    // would be lost.
    working_cell = cell;
    cell_constraints_by_system(phase, pat, &maximum_lcode);
    cell = working_cell;
  }
}

// Applies the requests atom by atom in a fixed order, later steps overriding earlier ones: VARY,
// FIX_ species, SAME, FIX by label, then FIX for all atoms. Site symmetry comes last and acts on
// the final codes. Atoms must be taken in ascending order, because a later atom on the same site
// copies the finished codes of an earlier one.
void constrain_atoms(int phase, const Phase_Requests& r) {
  const Spg_Type& spg = phase_space_groups(phase);
  cs::latsym(spg.lattice_letter.view());
  auto& a = atom_parameters;
  const int first = first_atom(phase);
  const int last = first + atom_count(phase) - 1;
  auto beta_code = [&](int i, int k) -> float& { return a.code(i, slots::atom_beta11 + k); };
  for (int i = first; i <= last; ++i) {
    auto idx = static_cast<std::size_t>(i - 1);
    std::int32_t& nt = atom_texts.n_t[idx];
    // A negative type marks an atom whose Biso is still to be turned into betas. Flipping the sign
    // makes this happen once, and it must come first because the steps below test nt. Biso and its
    // code are then cleared so that the displacement is not described twice.
    if (nt == -2 || nt == -5) {
      std::array<float, 6> betas{}, codes{};
      biso_to_betas(phase, a.value(i, slots::atom_biso), a.code(i, slots::atom_biso), betas, codes);
      for (int k = 0; k < 6; ++k) {
        a.value(i, slots::atom_beta11 + k) = betas[static_cast<std::size_t>(k)];
        beta_code(i, k) = codes[static_cast<std::size_t>(k)];
      }
      nt = -nt;
      a.value(i, slots::atom_biso) = 0.0f;
      a.code(i, slots::atom_biso) = 0.0f;
    }
    const std::string_view label = atom_texts.label[idx].view();
    // Frees the betas of an anisotropic atom, or Biso otherwise, giving each fixed one its own
    // number: with 7 as the next number the code becomes 71.0. Codes already in use are kept, so
    // the second call after a general VARY b changes nothing.
    auto vary_b_now = [&]() {
      if (anisotropic(nt)) {
        for (int k = 0; k < 6; ++k)
          if (std::fabs(beta_code(i, k)) < 0.001f)
            beta_code(i, k) = 10.0f * static_cast<float>(next_parameter_number(maximum_lcode)) + 1.0f;
      } else if (std::fabs(a.code(i, slots::atom_biso)) < 0.001f) {
        a.code(i, slots::atom_biso) = 10.0f * static_cast<float>(next_parameter_number(maximum_lcode)) + 1.0f;
      }
    };
    if (r.vary_b) vary_b_now();
    if (in_list(r.vary[p_b], label)) vary_b_now();

    // An atom on the site of an earlier atom of the same kind follows it.
    bool shared = false;
    // Searches backwards, so the nearest earlier atom on the site is the one followed. The types
    // must agree too, as they decide whether beta or Biso codes are copied.
    for (int j = i - 1; j >= first && !shared; --j) {
      const float xi[3] = {a.value(i, 1), a.value(i, 2), a.value(i, 3)};
      const float xj[3] = {a.value(j, 1), a.value(j, 2), a.value(j, 3)};
      if (!mg::equal_vector_r(rt::View1<const float>(xi, 3), rt::View1<const float>(xj, 3), 3)) continue;
      if (atom_texts.n_t[static_cast<std::size_t>(j - 1)] != nt) continue;
      // Equal codes mean equal parameter numbers, so both atoms move together. The coordinates are
      // copied as well, because the comparison accepts small differences.
      for (int s = 1; s <= 3; ++s) {
        a.value(i, s) = a.value(j, s);
        a.code(i, s) = a.code(j, s);
      }
      if (atom_texts.n_t[static_cast<std::size_t>(j - 1)] != 0)
        for (int k = 0; k < 6; ++k) beta_code(i, k) = beta_code(j, k);
      else
        a.code(i, slots::atom_biso) = a.code(j, slots::atom_biso);
      shared = true;
    }
    // The copied codes are already constrained. The coordinate, species and FIX requests below are
    // therefore not applied to a following atom, even when they name its label.
    if (shared) continue;

    const Vec3f x(a.value(i, 1), a.value(i, 2), a.value(i, 3));
    Site_Stabilizer stab;
    // Found once here and handed to both constraint routines, which would otherwise compute it
    // from x again.
    cs::get_stabilizer(x, spg, stab.order, rt::View1<std::int32_t>(stab.ptr.data(), 48),
                       rt::View1<Vec3f>(stab.atr.data(), 48));

    if (in_list(r.vary[p_xyz], label))
      for (int s = 1; s <= 3; ++s) new_number_if_fixed(a.code(i, s));
    // Relies on p_x, p_y and p_z being consecutive in Prefix.
    for (int s = 1; s <= 3; ++s)
      if (in_list(r.vary[p_x + s - 1], label)) new_number_if_fixed(a.code(i, s));
    // Comes after the labelled requests and touches only codes that are still zero, so a labelled
    // coordinate keeps multiplier 1 while the others receive xyz_multiplier.
    if (r.vary_xyz)
      for (int s = 1; s <= 3; ++s) new_number_if_fixed(a.code(i, s), r.xyz_multiplier);

    const std::string_view typ = atom_texts.typ[idx].view();
    for (const auto& sp : r.fix_species)
      if (rt::eq_padded(sp, typ)) {
        // Clears the codes of all slots of the atom, not just position and Biso. SAME follows, so
        // a species named in both has its Biso freed again.
        for (int s = 1; s <= limits::nat_p; ++s) a.code(i, s) = 0.0f;
        break;
      }
    for (std::size_t pair = 0; pair < r.same_numbers.size(); ++pair) {
      const std::string& species = r.same_words[2 * pair];
      if (!rt::eq_padded(rt::sub(species, 1, 4), typ)) continue;
      float value = 0.0f;
      // Only a negative value changes Biso: "Fe -0.5" sets it to 0.5, while "Fe 0.5" leaves the
      // current value and only ties the codes.
      if (read_real(r.same_words[2 * pair + 1], 1, value) && value < 0.0f)
        a.value(i, slots::atom_biso) = std::fabs(value);
      a.code(i, slots::atom_biso) = 10.0f * static_cast<float>(r.same_numbers[pair]) + 1.0f;
      // The first pair that names the species counts; later ones are ignored.
      break;
    }
    if (in_list(r.fix[p_xyz], label))
      for (int s = 1; s <= 3; ++s) a.code(i, s) = 0.0f;
    for (int s = 1; s <= 3; ++s)
      if (in_list(r.fix[p_x + s - 1], label)) a.code(i, s) = 0.0f;
    if (in_list(r.fix[p_b], label)) {
      // The type decides which codes are cleared, just as vary_b_now chooses which to set.
      if (anisotropic(nt))
        for (int k = 0; k < 6; ++k) beta_code(i, k) = 0.0f;
      else
        a.code(i, slots::atom_biso) = 0.0f;
    }
    if (r.fix_xyz)
      for (int s = 1; s <= 3; ++s) a.code(i, s) = 0.0f;
    if (r.fix_b) {
      a.code(i, slots::atom_biso) = 0.0f;
      if (anisotropic(nt))
        for (int k = 0; k < 6; ++k) beta_code(i, k) = 0.0f;
    }

    std::array<float, 3> xc = {a.code(i, 1), a.code(i, 2), a.code(i, 3)};
    // Must follow all requests, since it ties or clears codes according to the site symmetry.
    // maximum_lcode is passed as the running counter, so new numbers continue from those in use.
    Get_atompos_ctr(x, spg, maximum_lcode, xc, &stab);
    for (int s = 1; s <= 3; ++s) a.code(i, s) = xc[static_cast<std::size_t>(s - 1)];
    if (anisotropic(nt)) {
      std::array<float, 6> betas{}, codes{};
      for (int k = 0; k < 6; ++k) {
        betas[static_cast<std::size_t>(k)] = a.value(i, slots::atom_beta11 + k);
        codes[static_cast<std::size_t>(k)] = beta_code(i, k);
      }
      get_atombet_ctr(x, betas, spg, maximum_lcode, codes, &stab);
      // Values are written back along with the codes, because tied and zero betas are set by the
      // constraint too.
      for (int k = 0; k < 6; ++k) {
        a.value(i, slots::atom_beta11 + k) = betas[static_cast<std::size_t>(k)];
        beta_code(i, k) = codes[static_cast<std::size_t>(k)];
      }
    }
  }
}

// The largest parameter number of every codeword in use.
int scan_maximum_lcode() {
  // Starts at 0, so without any numbered codeword the numbering begins from an empty counter.
  // Codes that the walk does not visit must be added by hand, as below, or their numbers could be
  // given out twice.
  int top = 0;
  auto see = [&](float c) { top = std::max(top, number_of(c)); };
  for_each_refinable(Walk_Order::naming, [&](const Refinable_Quantity& q) { see(*q.code); });
  // A record of one component keeps its chirality codes until the
  // numbering clears them.
  for (int ph = 1; ph <= run_phases(); ++ph) {
    const Magdom_Type* m = magnetic_domains_of(ph);
    if (m == nullptr || m->two_components) continue;
    for (int d = 0; d < std::clamp(m->count, 0, limits::max_domains); ++d) see(m->code[d][1]);
  }
  return top;
}

// Appends -k for each propagation vector when the phase asks for it. With 2 vectors, entries 3 and
// 4 become the partners of 1 and 2. Nothing is done if the doubled list would exceed n_eq.
void complete_minus_k(int phase) {
  const int k = phase_control.nvk(phase);
  if (phase_control.pm_k(phase) != 'Y' || k < 1 || 2 * k > limits::n_eq) return;
  auto& pv = propagation_vectors;
  for (int j = 1; j <= k; ++j)
    for (int c = 1; c <= 3; ++c) {
      float& code = pv.code(c, j, phase);
      // A code with a multiplier but no number must be numbered before it is copied, so that both
      // partners share one parameter. With 4 as the next number, -1.0 becomes -41.0 and the
      // partner gets 41.0.
      if (number_of(code) == 0 && std::fabs(code) > 1.0e-4f && run_control.aut)
        code = std::copysign(std::fabs(code) + 10.0f * static_cast<float>(next_parameter_number(maximum_lcode)), code);
      pv.value(c, k + j, phase) = -pv.value(c, j, phase);
      // The opposite sign makes the partner shift by the opposite amount, so it remains -k during
      // refinement.
      pv.code(c, k + j, phase) = -code;
    }
  phase_control.nvk(phase) = 2 * k;
  phase_state.minus_k_completed(phase) = true;
}

}  // namespace

// Turns the control-file requests of every phase into codewords. For each phase it completes the
// vectors, gathers requests from the name and the command lines, then constrains the cell and
// after it the atoms.
void symmetry_constraints() {
  // Must come before any number is handed out, as new parameters are counted on from this maximum.
  maximum_lcode = scan_maximum_lcode();
  // The tolerance is shared library state used in comparing positions; it is set for the whole
  // loop and put back to the default at the end.
  mg::set_epsg(mg::special_position_tolerance);
  for (int ph = 1; ph <= run_phases(); ++ph) {
    Phase_Requests r;
    complete_minus_k(ph);
    const std::string name = phase_texts.name(ph).str();
    apply_dlim(ph, name);
    // Outside automatic mode, or with cry equal to 3, a phase gets only its -k partners and the
    // DLIM entries of its name; its command lines are not read.
    if (!run_control.aut || run_control.cry == 3) continue;
    read_phase_name(name, r);
    auto& lines = phase_texts.command_lines[static_cast<std::size_t>(ph - 1)];
    const int n_lines = std::clamp(phase_control.n_command_lines(ph), 0, static_cast<int>(lines.size()));
    for (int l = 0; l < n_lines; ++l) {
      std::string stored = lines[static_cast<std::size_t>(l)].str();
      read_command_line(ph, stored, r);
      // Writes the line back so that the minus signs removed by SAME stay removed.
      lines[static_cast<std::size_t>(l)] = stored;
    }
    constrain_cell(ph, r);
    const int jbt = phase_control.jbt(ph);
    // Phases with other jbt values keep their atom codes as they are, although their cell has been
    // constrained.
    if (jbt == 0 || std::abs(jbt) == 6 || std::abs(jbt) == 10) constrain_atoms(ph, r);
  }
  mg::set_epsg_default();
}

}  // namespace tessaro
