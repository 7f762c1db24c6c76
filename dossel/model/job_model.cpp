// The General Information dialog (title, kind of job, optimisation) and
// the simulated-annealing options, on the model side; the choice and
// number helpers every dialog of this family uses.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "platform/gui/fields.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"

namespace dossel {

using namespace tessaro;

namespace {

std::string_view trimmed(std::string_view s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::optional<int> read_integer(std::string_view text) {
  const std::string_view t = trimmed(text);
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string real_text(float v, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, static_cast<double>(v));
  std::string s(buf);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return s;
}

// ---- General Information

std::string shown_title(std::string_view title) {
  std::string_view t = title.substr(std::min(title.size(), title.find_first_not_of(' ')));
  if (t.substr(0, 4) == "COMM") {
    t.remove_prefix(4);
    t = t.substr(std::min(t.size(), t.find_first_not_of(' ')));
  }
  std::string s(t.substr(0, 80));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string stored_title(std::string_view text, bool single_pattern_layout) {
  std::string t(text.substr(0, 80));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return single_pattern_layout ? "COMM " + t : t;
}

General_Information open_general_information() {
  General_Information g;
  g.title = shown_title(control_file_head.title);
  g.kind = show_choice(job_kinds, run_control.cry, 1);
  // Kinds 2 and 4 have no button: they stay what they are unless another
  // kind is marked.
  if (run_control.cry == 2) g.message = "Option not available in Dossel";
  g.annealing_enabled = run_control.cry == 3;
  g.optimise = run_control.opt != 0;
  return g;
}

std::string general_information_refusal(const General_Information& g) {
  // A kind left as it was read is one the reader took.
  const int cry = chosen_code(job_kinds, g.kind);
  if (cry < 1 || cry == run_control.cry) return {};
  const std::string kind(job_kinds[static_cast<std::size_t>(std::clamp(g.kind.position, 1, 3) - 1)].text);
  // A search works on the integrated intensities of one pattern: the
  // reader stops on a file that gives it more.
  if (std::abs(cry) == 3 && run_dimensions.npatt > 1)
    return kind + ": the job has " + std::to_string(run_dimensions.npatt) + " patterns, a search works on one";
  // The refinement reads every pattern of such a job as integrated
  // intensities (or a Laue pattern): a powder pattern's lines and data
  // would be read as something else.
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (!control_file_head.int_flag(d) && pattern_control.uni(d) != 10)
      return kind + ": pattern " + std::to_string(d) +
             " is a powder diffraction profile; a job of this kind reads patterns of integrated intensities";
  // The search settings the reader stops at.
  if (std::abs(cry) == 3) {
    const Tail_State& t = tail_state;
    const std::string options = "S.A. Options: ";
    if (!(t.t_ini > 0.0f)) return options + "the Starting Temperature must be above 0";
    if (!(t.anneal > 0.0f && t.anneal <= 1.0f)) return options + "the Cooling rate must be above 0 and at most 1";
    if (t.ncyclm < 1) return options + "the Number of Montecarlo cycles per Temperature must be at least 1";
    if (t.nsolu < 1 || t.nsolu > 10) return options + "the Number of select best solutions must be 1 to 10";
  }
  return {};
}

std::string store_general_information(const General_Information& g) {
  if (std::string why = general_information_refusal(g); !why.empty()) return why;
  control_file_head.title = rt::ftext(150, stored_title(g.title, control_file_head.single_pattern_layout));
  run_control.cry = chosen_code(job_kinds, g.kind);
  run_control.opt = g.optimise ? 1 : 0;
  return {};
}

// ---- annealing options

int switch_list_size() { return tail_limits::real_imag_coefficients; }

// A phase has at most 12 basis functions (N_Bas), each with its coefficient.
int switch_coefficient_limit() { return 12; }

std::string switch_row_label(int k) { return "Coefficient #" + std::to_string(k); }

Annealing_Options open_annealing_options() {
  const Tail_State& t = tail_state;
  Annealing_Options a;
  a.algorithm = show_choice(annealing_algorithms, t.nalgor, 1);
  a.accept_label = (t.nalgor == 0 || t.nalgor == 1) ? accept_step_label : accept_percentage_label;
  a.initial_configuration = show_choice(initial_configurations, t.init_conf, 1);
  a.interchange = t.iswap != 0;
  a.iswap = t.iswap;
  a.nsolu = t.nsolu;
  a.num_ref = run_control.num_ref;
  a.scale_automatic = t.nscalef != 0;
  a.t_ini = t.t_ini;
  a.anneal = t.anneal;
  a.num_temps = t.num_temps;
  a.ncyclm = t.ncyclm;
  a.accept = t.accept;
  a.num_th_cyc = t.num_th_cyc;
  a.seed = t.seed_random > 0 ? t.seed_random : 0;
  a.switch_count = t.var_real_imag;
  a.switch_list_used = run_control.nph >= 1 && phase_control.isy(1) == -2;
  for (int k = 0; k < std::clamp(t.var_real_imag, 0, switch_list_size()); ++k)
    a.switches.push_back(t.real_imag_coefficients[static_cast<std::size_t>(k)]);
  return a;
}

std::string store_annealing_options(const Annealing_Options& a) {
  if (a.switch_count > switch_list_size())
    return "At most " + std::to_string(switch_list_size()) +
           " coefficients can be switched between real and pure imaginary";
  // The list names coefficients by number, as the refinement program
  // takes them.
  if (a.switch_list_used)
    for (int k = 1; k <= a.switch_count; ++k)
      if (const int c = k <= static_cast<int>(a.switches.size()) ? a.switches[static_cast<std::size_t>(k - 1)] : 0;
          c < 1 || c > switch_coefficient_limit())
        return switch_row_label(k) + " of the Real/Imag switch: no coefficient number (1 to " +
               std::to_string(switch_coefficient_limit()) + ")";
  Tail_State& t = tail_state;
  t.nalgor = chosen_code(annealing_algorithms, a.algorithm);
  t.init_conf = chosen_code(initial_configurations, a.initial_configuration);
  t.iswap = a.interchange ? a.iswap : 0;
  run_control.num_ref = a.num_ref;
  t.nscalef = a.scale_automatic ? 1 : 0;
  t.nsolu = a.nsolu;
  t.t_ini = a.t_ini;
  t.anneal = a.anneal;
  t.num_temps = a.num_temps;
  t.ncyclm = a.ncyclm;
  t.accept = a.accept;
  t.num_th_cyc = a.num_th_cyc;
  t.seed_random = a.seed;
  // A count of 0 clears the list.
  t.var_real_imag = std::max(a.switch_count, 0);
  for (int k = 0; k < switch_list_size(); ++k)
    t.real_imag_coefficients[static_cast<std::size_t>(k)] =
        k < t.var_real_imag && k < static_cast<int>(a.switches.size()) ? a.switches[static_cast<std::size_t>(k)] : 0;
  return {};
}

}  // namespace dossel
