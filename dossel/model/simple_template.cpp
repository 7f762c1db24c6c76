// The simple-calculation template in the model: OK's changes to the state
// blocks (a fresh model of one pattern and one phase, the calculation codes
// of the radiation, the resolution file of pattern 1).
#include "dossel/model/simple_template.h"

#include <array>
#include <string>
#include <utility>

#include "dossel/model/irf_file.h"
#include "dossel/model/model_file.h"
#include "dossel/model/modified_mark.h"
#include "platform/runtime/ftext.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The instrumental slots of phase 1 in pattern 1 that a resolution file
// replaces: U V W, Asy1 X Y, LorStr GauSiz Asy2-4, U2 V2 W2 Ur Vr Wr
// Etar0, and the time-of-flight alpha and beta.
constexpr std::array<std::array<int, 2>, 5> resolution_slots = {{{3, 5}, {14, 16}, {33, 37}, {43, 49}, {60, 63}}};

void reset_to_one_pattern() {
  if (run_dimensions.allocated_bytes == 0) {
    read_dimensions_file();
    allocate_refinement_arrays();
  }
  init_global_state();
  blank_data_file_names();
  run_control.nph = 1;
  run_dimensions.npatt = 1;
  set_pattern_in_use(1);
  phase_control.ph_contr(1)(1) = 1;
  control_file_head.single_pattern_layout = true;
  run_control.pcr = 1;
  if (rt::len_trim(control_file_head.title) == 0) control_file_head.title = rt::ftext(150, "COMM ");
}

std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

}  // namespace

Template_Outcome template_into_model(const Template_Choices& choices, bool imported) {
  // Checked before the model is touched: a refused OK keeps it.
  const std::string irf = trimmed(choices.irf_file);
  if (choices.use_irf && irf.empty()) return {false, "Instrumental Resolution File is neccesary..."};
  // The kind of the file: a file that cannot be read, or that tells no
  // kind, is refused by its name (and first line).
  int kind = 0;
  if (choices.use_irf) {
    std::string why;
    kind = irf_pattern_kind(irf, choices.radiation == 3, why);
    if (kind == 0) return {false, why};
  }
  if (!imported) reset_to_one_pattern();
  pattern_control.ls2(1) = 4;
  // The pattern-calculation codes of X-rays, constant-wavelength neutrons
  // and time-of-flight neutrons.
  if (choices.radiation == 3) {
    pattern_control.job(1) = -3;
    pattern_control.uni(1) = 1;
  } else {
    pattern_control.job(1) = choices.radiation == 2 ? 3 : 2;
  }
  Template_Outcome outcome;
  if (choices.use_irf) {
    run_identity.resolution_file_name(1) = rt::ftext(512, irf);
    pattern_control.res(1) = kind;
    resolution_file_error = false;
    resolution_file_message.clear();
    // The reader takes Job from the file's JOBT word; the template's
    // choice is a pattern calculation and stays so.
    const int job = pattern_control.job(1);
    read_resolution_file_editor(1);
    pattern_control.job(1) = job;
    if (resolution_file_error) outcome.message = irf + ":\r\n" + resolution_file_message;
    for (const auto& [first, last] : resolution_slots)
      for (int s = first; s <= last; ++s) phase_pattern_parameters.value(1, s, 1) = 0.0f;
    if (kind == 5) phase_state.npr(1)(1) = 9;
    if (kind == 6) phase_state.npr(1)(1) = 10;
  }
  pattern_control.prf(1) = 3;
  outcome.done = true;
  mark_modified();
  return outcome;
}

Template_Pages template_pages() {
  Template_Pages pages;
  // The cell line of phase 1 in pattern 1 (its refinable slots hold the
  // coefficients of 1/d^2 once a control file is read).
  pages.cell = phase_pattern_state.cell_parameters(1)(1);
  pages.group = std::string(phase_state.sg_symbol(1).view()).substr(0, 20);
  for (int j = 1; j <= phase_control.nat(1); ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    Template_Atom a;
    a.label = trimmed(std::string(atom_texts.label[k]).substr(0, 6));
    a.type = trimmed(std::string(atom_texts.typ[k]).substr(0, 4));
    for (int c = 0; c < 5; ++c) a.values[static_cast<std::size_t>(c)] = atom_parameters.value(j, slots::atom_x + c);
    pages.atoms.push_back(std::move(a));
  }
  return pages;
}

}  // namespace dossel
