// The model's control file read and written through the refinement
// program's own reader and writer.
#include "dossel/model/model_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "dossel/model/atom_list.h"
#include "dossel/model/codewords.h"
#include "dossel/model/restraints.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/symmetry_constraints.h"

namespace dossel {

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;
using namespace tessaro;

std::map<const float*, int> refined_numbers() {
  std::map<const float*, int> numbers;
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    if (const int n = split_codeword(*q.code).n; n > 0) numbers[q.code] = n;
  });
  return numbers;
}

namespace {

// The numbers only deleted atoms refined (note_numbers_dropped).
std::set<int> numbers_dropped;

std::set<int> numbers_held(const std::map<const float*, int>& numbers) {
  std::set<int> held;
  for (const auto& [code, n] : numbers) held.insert(n);
  return held;
}

// The refined parameters of the file read. A number that only parameters
// since unticked held, below the largest in use, is a hole the run stops
// on (a box unticked in a file numbered by hand); numbers the user gives
// stay as given.
std::map<const float*, int> numbers_read;

// The reader counts no refined parameter in a file of a calculation (a
// pattern of Job 2 or 3, whose run refines nothing), whatever its codes.
bool count_dropped_by_the_job() {
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (const int job = std::abs(pattern_control.job(d)); job > 1 && job != 4) return true;
  return false;
}

bool unticking_left_a_hole() {
  const std::map<const float*, int> now = refined_numbers();
  const std::set<int> held = numbers_held(now);
  if (held.empty()) return false;
  for (const auto& [code, n] : numbers_read)
    if (!now.contains(code) && *code == 0.0f && n < *held.rbegin() && !held.contains(n)) return true;
  // So does a number only deleted atoms refined.
  for (int n : numbers_dropped)
    if (n < *held.rbegin() && !held.contains(n)) return true;
  return false;
}

}  // namespace

std::string model_code() {
  std::string t(tessaro::run_identity.file_code);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void set_model_code(std::string_view code) { run_identity.file_code = rt::ftext(512, code); }

void blank_data_file_names() {
  // The extensions go with the names: a model made after another keeps
  // nothing of the old files.
  for (int d = 1; d <= limits::npatt; ++d) {
    run_identity.data_file_name(d) = rt::ftext(512);
    run_identity.data_file_ext(d) = rt::ftext(6);
  }
}

int model_patterns() { return std::max(run_dimensions.npatt, 0); }
int model_phases() { return std::clamp(run_control.nph, 0, limits::npht); }

bool any_propagation_vectors() {
  for (int ph = 1; ph <= model_phases(); ++ph)
    if (phase_control.nvk(ph) != 0) return true;
  return false;
}

bool run_wants_data_file() { return control_file_head.single_pattern_layout && std::abs(pattern_control.job(1)) <= 1; }

void set_pattern_in_use(int d) {
  run_dimensions.w_pat(d) = 1;
  control_file_head.pattern_use_flag(d) = 1;
  control_file_head.w_pat(d) = 1.0f;
}

void note_numbers_dropped(const std::set<int>& numbers) { numbers_dropped.insert(numbers.begin(), numbers.end()); }

void clear_model() {
  numbers_dropped.clear();
  init_global_state();
  blank_data_file_names();
  run_dimensions.npatt = 0;
  run_control.nph = 0;
  run_control.pcr = 1;
  numbers_read.clear();
}

void new_empty_model() {
  deallocate_refinement_arrays();
  read_dimensions_file();
  allocate_refinement_arrays();
  clear_model();
  control_file_head.title = rt::ftext(150, "COMM ");
  control_file_head.single_pattern_layout = true;
}

std::string reader_message() {
  std::string text;
  const auto& m = su::findfmt_message;
  for (int i = 0; i < std::min(m.count, 5); ++i) {
    std::string line(m.lines[static_cast<std::size_t>(i)].view());
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (i > 0) text += "\n";
    text += line;
  }
  if (text.size() > 800) text.resize(800);
  return text;
}

void flip_signed_backgrounds() {
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (control_file_head.nba_sign(d) == -1) pattern_control.nba(d) = -pattern_control.nba(d);
}

void number_model_for_writer(bool close_up, bool compose) {
  // Only vectors that were completed are halved: a count not doubled yet
  // would lose its vectors.
  for (int ph = 1; ph <= run_control.nph; ++ph)
    if (phase_control.pm_k(ph) == 'Y' && phase_state.minus_k_completed(ph)) phase_control.nvk(ph) /= 2;
  number_ticked_codewords();
  symmetry_constraints();
  const bool aut = run_control.aut;
  if (close_up) run_control.aut = true;
  number_refined_parameters();
  if (compose) compose_codewords();
  run_control.aut = aut;
}

std::string read_model_file(const std::string& code) {
  init_global_state();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  if (rt::open_unit(control_unit, code + ".pcr", o) != 0) return " => Error opening file: " + code + ".pcr";
  const bool editor_mode = control_file_editor_mode;
  const Resolution_File_Reader reader = resolution_file_reader;
  control_file_editor_mode = true;
  if (resolution_file_reader == read_resolution_file) resolution_file_reader = read_resolution_file_editor;
  su::findfmt_status = 0;
  read_control_file();
  resolution_file_reader = reader;
  control_file_editor_mode = editor_mode;
  rt::close_unit(control_unit);
  if (su::findfmt_status != 0) return code + ".pcr:\n" + reader_message();
  // The Chi2 comment of the file survives the rewrite.
  control_file_head.global_chi2 = initial_chi2_read ? control_file_head.initial_chi2 : 0.0f;
  // The editor shows Nba signed.
  flip_signed_backgrounds();
  // The model holds each propagation vector of a phase given Nvk < 0
  // together with its -k, as a run does.
  symmetry_constraints();
  number_refined_parameters();
  compose_codewords();
  numbers_read = refined_numbers();
  numbers_dropped.clear();
  // The model keeps the highest parameter number its codes use, which a
  // Save writes, so that the file refines as numbered once its job does.
  if (!run_control.aut && run_control.nref_par == 0 && count_dropped_by_the_job())
    for (const auto& [code, n] : numbers_read) run_control.nref_par = std::max(run_control.nref_par, n);
  return {};
}

std::string load_model_file() {
  const std::string code = model_code();
  blank_data_file_names();
  run_identity.data_file_name(1) = rt::ftext(512, fs::path(code).filename().string());
  return read_model_file(code);
}

namespace {

// Whether the weights of the model are still those the file gave: the
// reader scales the W_PAT weights to add up to 1 over the patterns in use,
// and a Save with no edit writes them as the user wrote them.
bool weights_as_read() {
  const auto& h = control_file_head;
  const int npatt = run_dimensions.npatt;
  float sum = 0.0f;
  for (int d = 1; d <= npatt; ++d)
    if (h.pattern_use_flag(d) != 0) sum += h.w_pat_as_read(d);
  if (sum == 0.0f) return false;
  for (int d = 1; d <= npatt; ++d)
    if (h.w_pat(d) != h.w_pat_as_read(d) / sum) return false;
  return true;
}

}  // namespace

std::string write_model_file(const std::string& path) {
  // Never a file the reader refuses: a phase whose kind does not take its
  // symmetry form is named and nothing is written.
  for (int p = 1; p <= model_phases(); ++p)
    if (const std::string why = symmetry_form_refusal(phase_control.jbt(p), phase_control.isy(p)); !why.empty())
      return why + ". Phase: " + std::to_string(p);
  // Nor an atom line without its label or type, which the reader stops at.
  for (int p = 1; p <= model_phases(); ++p)
    for (int k = 1; k <= phase_control.nat(p) && first_atom(p) + k <= limits::nats; ++k) {
      const std::size_t a = static_cast<std::size_t>(first_atom(p) + k - 1);
      for (const auto& [text, what] :
           {std::pair{atom_texts.label[a].view(), "label"}, {atom_texts.typ[a].view(), "type"}})
        if (rt::len_trim(text) == 0)
          return "Atom " + std::to_string(k) + " has no " + what + ". Phase: " + std::to_string(p);
    }
  const bool own_file = path == model_code() + ".pcr";
  if (!own_file) {
    // Another target (the unsaved copy): the writer rewrites the file on
    // unit 1.
    rt::OpenOptions o;
    o.status = rt::OpenStatus::unknown;
    if (rt::open_unit(control_unit, path, o) != 0) return " => Error opening file: " + path;
  }
  flip_signed_backgrounds();
  // A hole a box unticked (or an atom deleted) left in numbers given by
  // hand is closed up as the automatic numbering does; the limits and
  // linear restraints follow the numbers their parameters move to.
  const std::map<const float*, int> before = refined_numbers();
  const bool by_hand = !run_control.aut;
  number_model_for_writer(by_hand && unticking_left_a_hole(), true);
  const std::map<const float*, int> after = refined_numbers();
  std::map<int, int> moved;
  std::set<int> split;
  for (const auto& [code, n] : before) {
    const auto it = after.find(code);
    if (it == after.end() || it->second == n) continue;
    if (const auto [m, fresh] = moved.emplace(n, it->second); !fresh && m->second != it->second) split.insert(n);
  }
  for (int n : split) moved.erase(n);
  renumber_parameter_references(moved);
  // Numbers given by hand: the count is the highest number the codes
  // hold once they differ from those read (a file's own count is kept
  // while they do not).
  const std::set<int> held = numbers_held(after);
  if (by_hand && (held != numbers_held(numbers_read) || !numbers_dropped.empty()))
    run_control.nref_par = held.empty() ? 0 : *held.rbegin();
  su::findfmt_status = 0;
  // The file is replaced with the user's Pcr in it.
  const auto weights = control_file_head.w_pat;
  if (weights_as_read()) control_file_head.w_pat = control_file_head.w_pat_as_read;
  control_file_saved_in_place = true;
  write_control_file(0, 0);
  control_file_saved_in_place = false;
  control_file_head.w_pat = weights;
  if (rt::unit_connected(control_unit)) rt::close_unit(control_unit);
  if (control_file_not_written()) return reader_message();
  // The file saved is the next Save's starting point.
  numbers_read = refined_numbers();
  numbers_dropped.clear();
  return {};
}

}  // namespace dossel
