// The General Information dialog (title, kind of job, optimisation) and
// the simulated-annealing options, on the model side; the choice and
// number helpers every dialog of this family uses.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "dossel/screens/editor.h"
#include "dossel/model/job_dialogs.h"
#include "dossel/screens/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"

namespace dossel {

using namespace tessaro;

int choice_position(std::span<const Choice_Entry> table, int code) {
  for (const auto& e : table)
    if (e.code == code && code != no_code) return e.position;
  return 0;
}

Choice show_choice(std::span<const Choice_Entry> table, int code, int default_position) {
  Choice c;
  c.code = code;
  c.position = choice_position(table, code);
  if (c.position == 0) c.position = default_position;
  return c;
}

int chosen_code(std::span<const Choice_Entry> table, const Choice& c) {
  // Untouched, the control gives back the code it was filled from, also
  // one it could not show.
  if (!c.changed) return c.code;
  for (const auto& e : table)
    if (e.position == c.position) return e.code == no_code ? c.code : e.code;
  return c.code;
}

namespace {

std::string_view trimmed(std::string_view s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::optional<float> read_real(std::string_view text) {
  const std::string t(trimmed(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return static_cast<float>(v);
}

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

void store_general_information(const General_Information& g) {
  control_file_head.title = rt::ftext(150, stored_title(g.title, control_file_head.single_pattern_layout));
  run_control.cry = chosen_code(job_kinds, g.kind);
  run_control.opt = g.optimise ? 1 : 0;
}

// ---- annealing options

int switch_list_size() { return tail_limits::real_imag_coefficients; }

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
  for (int k = 0; k < std::clamp(t.var_real_imag, 0, switch_list_size()); ++k)
    a.switches.push_back(t.real_imag_coefficients[static_cast<std::size_t>(k)] != 0);
  return a;
}

std::string store_annealing_options(const Annealing_Options& a) {
  if (a.switch_count > switch_list_size())
    return "At most " + std::to_string(switch_list_size()) +
           " coefficients can be switched between real and pure imaginary";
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
  // A count of 0 leaves the list as it is: it cannot be cleared here.
  if (a.switch_count > 0) {
    t.var_real_imag = a.switch_count;
    for (int k = 0; k < a.switch_count; ++k) {
      const bool on = k < static_cast<int>(a.switches.size()) && a.switches[static_cast<std::size_t>(k)];
      t.real_imag_coefficients[static_cast<std::size_t>(k)] = on ? 1 : 0;
    }
  }
  return {};
}

}  // namespace dossel

// ---- the dialogs on the screen

namespace dossel {

namespace {

std::string_view help_topic_of(int number) {
  for (const Help_Topic& h : help_topics)
    if (h.dialog == number) return h.topic;
  return {};
}

void show_help_of(int number) {
  const std::string_view topic = help_topic_of(number);
  if (topic.empty()) return;
  show_help_topic(topic);
  if (number == dialog_output) {
    gui::dialog_select(dialog_output);
    const std::string_view page = help_topic_of(gui::dialog_get_tab(1550));
    if (!page.empty()) show_help_topic(page);
  }
  gui::dialog_select(number);
}

}  // namespace

void load_numbered(const gui::DialogDecl& decl, std::string_view word, int number) {
  const std::string caption = std::string(decl.caption) + std::string(word) + std::to_string(number);
  gui::dialog_load(gui::DialogDecl{decl.number, caption, decl.controls});
}

void run_own_loop(int number, const std::function<bool(const gui::Message&)>& handle) {
  gui::dialog_select(number);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_push_button && m.dialog == number && m.value1 == gui::dialog_help) {
      show_help_of(number);
      continue;
    }
    if (!handle(m)) break;
  }
  gui::dialog_unload(number);
}

void put_choice(int id, Choice& c, bool radio) {
  // A code the control cannot show leaves it as it is; what it then shows
  // is what a later pick is told from.
  if (c.position != 0) {
    if (radio) gui::dialog_put_radio(id, c.position);
    else
      gui::dialog_put_option(id, c.position);
  }
  c.position = radio ? gui::dialog_get_radio(id) : gui::dialog_get_option(id);
}

void take_choice(int id, Choice& c, bool radio) {
  const int p = radio ? gui::dialog_get_radio(id) : gui::dialog_get_option(id);
  if (p != 0 && p != c.position) c.pick(p);
}

std::string exact_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

namespace {

bool ends(const gui::Message& m, int number) {
  return m.type == gui::msg_push_button && m.dialog == number &&
         (m.value1 == gui::dialog_ok || m.value1 == gui::dialog_cancel);
}

void show_switch_rows(int n, const Annealing_Options& a) {
  gui::grid_rows(1231, n);
  for (int k = 1; k <= n; ++k) {
    gui::grid_put_row_header(1231, k, "Coefficient #" + std::to_string(k));
    const bool on = k <= static_cast<int>(a.switches.size()) && a.switches[static_cast<std::size_t>(k - 1)];
    gui::grid_put_cell_check(1231, 1, k, on ? 1 : 0);
  }
}

}  // namespace

void edit_annealing_options() {
  Annealing_Options a = open_annealing_options();
  gui::dialog_load(dialog_146);
  gui::dialog_put_background(1230, gui::colour_yellow);
  gui::dialog_enable(1229, false);
  gui::dialog_enable(1231, false);
  put_choice(1220, a.algorithm, false);
  gui::dialog_put_string(1009, a.accept_label);
  put_choice(1223, a.initial_configuration, false);
  if (a.interchange) {
    gui::dialog_put_check(1228, 1);
    gui::dialog_enable(1229, true);
    gui::dialog_put_integer(1229, a.iswap);
  }
  gui::dialog_put_integer(1217, a.nsolu);
  gui::dialog_put_integer(1218, a.num_ref);
  gui::dialog_put_check(1219, a.scale_automatic ? 1 : 0);
  gui::dialog_put_real(1221, a.t_ini, "(f8.3)");
  gui::dialog_put_real(1285, a.anneal, "(f8.3)");
  gui::dialog_put_integer(1224, a.num_temps);
  gui::dialog_put_integer(1226, a.ncyclm);
  gui::dialog_put_real(1225, a.accept, "(f8.3)");
  gui::dialog_put_integer(1227, a.num_th_cyc);
  if (a.seed > 0) gui::dialog_put_integer(1029, a.seed);
  if (a.switch_count != 0) {
    gui::dialog_put_integer(1230, a.switch_count);
    show_switch_rows(std::clamp(a.switch_count, 0, 50), a);
  }
  run_own_loop(dialog_annealing_options, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.value1 == 1228)
      gui::dialog_enable(1229, gui::dialog_get_check(1228) != 0);
    if (m.type == gui::msg_field_changed && m.value1 == 1220)
      gui::dialog_put_string(1009, gui::dialog_get_option(1220) == 1 ? accept_percentage_label : accept_step_label);
    if (m.type == gui::msg_field_changed && m.value1 == 1230) {
      const int n = gui::dialog_get_integer(1230);
      gui::dialog_enable(1231, n != 0);
      if (n != 0) show_switch_rows(n, a);
    }
    if (!ends(m, dialog_annealing_options)) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    take_choice(1220, a.algorithm, false);
    take_choice(1223, a.initial_configuration, false);
    a.interchange = gui::dialog_get_check(1228) != 0;
    a.iswap = gui::dialog_get_integer(1229);
    a.num_ref = gui::dialog_get_integer(1218);
    a.scale_automatic = gui::dialog_get_check(1219) != 0;
    a.nsolu = gui::dialog_get_integer(1217);
    a.t_ini = static_cast<float>(gui::dialog_get_real(1221));
    a.anneal = static_cast<float>(gui::dialog_get_real(1285));
    a.num_temps = gui::dialog_get_integer(1224);
    a.ncyclm = gui::dialog_get_integer(1226);
    a.accept = static_cast<float>(gui::dialog_get_real(1225));
    a.num_th_cyc = gui::dialog_get_integer(1227);
    a.seed = gui::dialog_get_integer(1029);
    gui::take_no_value();
    a.switch_count = gui::dialog_get_integer(1230);
    a.switches.clear();
    for (int k = 1; k <= std::min(a.switch_count, gui::grid_row_count(1231)); ++k)
      a.switches.push_back(gui::grid_get_cell_check(1231, 1, k) != 0);
    const std::string refused = store_annealing_options(a);
    if (!refused.empty()) {
      error_box(refused);
      gui::dialog_select(dialog_annealing_options);
      return true;
    }
    mark_modified();
    return false;
  });
  gui::dialog_select(dialog_general_information);
}

void edit_general_information() {
  General_Information g = open_general_information();
  gui::dialog_load(dialog_103);
  gui::dialog_enable(1040, g.annealing_enabled);
  gui::dialog_put_string(1023, g.title);
  if (!g.message.empty()) info_box(g.message);
  put_choice(1001, g.kind, true);
  gui::dialog_put_check(1038, g.optimise ? 1 : 0);
  run_own_loop(dialog_general_information, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && (m.value1 == 1001 || m.value1 == 1002 || m.value1 == 1003))
      gui::dialog_enable(1040, gui::dialog_get_radio(1001) == 3);
    if (m.type == gui::msg_push_button && m.value1 == 1040) edit_annealing_options();
    if (!ends(m, dialog_general_information)) return true;
    if (m.value1 == gui::dialog_ok) {
      g.title = gui::dialog_get_string(1023);
      take_choice(1001, g.kind, true);
      g.optimise = gui::dialog_get_check(1038) != 0;
      store_general_information(g);
      mark_modified();
    }
    return false;
  });
}

bool dispatch_job_dialogs(int id) {
  for (std::size_t i = 0; i < panel_181.size(); ++i) {
    if (panel_181[i].id != id) continue;
    if (!session.panel_enabled[i]) return true;
    switch (id) {
      case 1002: edit_general_information(); break;
      case 1004: edit_patterns(); break;
      case 1005: edit_phases(); break;
      case 1008: edit_output_options(); break;
      default: return false;
    }
    show_status_bar();
    return true;
  }
  return false;
}

}  // namespace dossel
