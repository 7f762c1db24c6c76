#include "curvane/model/script/command_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/pattern_arithmetic.h"
#include "curvane/model/calc/x_space.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/sxtal_scans.h"
#include "curvane/model/plot/curve_moves.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plot/treatment_dialogs.h"
#include "curvane/model/script/command_line.h"
#include "curvane/model/script/script_hooks.h"
#include "curvane/model/script/script_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

constexpr int command_unit = 77;
constexpr float tiny = 1.0e-6f;

struct Space_Name {
  std::string_view keyword, code;
  int number;
};
constexpr std::array<Space_Name, 5> spaces{
    {{"2THETA", "2theta", 1}, {"Q", "q", 2}, {"D", "d", 3}, {"STL", "stl", 4}, {"S", "1sd", 5}}};

struct Named_Keyword {
  std::string_view word;
  Script_Keyword keyword;
};
using C = Script_Command;
constexpr Named_Keyword keywords[] = {
    {"FILE", {C::file}},
    {"SUBSTRACT", {C::substract}},
    {"SAVE_AS_XY", {C::save_as_xy, true}},
    {"SAVE_AS_INSTRM_0", {C::save_as_instrm_0, true}},
    {"RESET", {C::reset}},
    {"PLOT", {C::plot, true}},
    {"BITMAP", {C::bitmap, true}},
    {"BMP", {C::bitmap, true}},
    {"CREATE_BITMAP", {C::bitmap, true}},
    {"CREATE_BMP", {C::bitmap, true}},
    {"EXPORT_AS_BITMAP", {C::bitmap, true}},
    {"EXPORT_AS_BMP", {C::bitmap, true}},
    {"SAVE_AS_BITMAP", {C::bitmap, true}},
    {"SAVE_AS_BMP", {C::bitmap, true}},
    {"EPS", {C::postscript, true}},
    {"PS", {C::postscript, true}},
    {"POSTSCRIPT", {C::postscript, true}},
    {"CREATE_EPS", {C::postscript, true}},
    {"CREATE_PS", {C::postscript, true}},
    {"CREATE_POSTSCRIPT", {C::postscript, true}},
    {"EXPORT_AS_EPS", {C::postscript, true}},
    {"EXPORT_AS_PS", {C::postscript, true}},
    {"EXPORT_AS_POSTSCRIPT", {C::postscript, true}},
    {"SAVE_AS_EPS", {C::postscript, true}},
    {"SAVE_AS_PS", {C::postscript, true}},
    {"SAVE_AS_POSTSCRIPT", {C::postscript, true}},
    {"NORM_UXD", {C::normalisation, true}},
    {"UXD_NORMA", {C::normalisation, true}},
    {"NORMALISATION_UXD", {C::normalisation, true}},
    {"UXD_NORM", {C::normalisation, true}},
    {"UXD_NORMALISATION", {C::normalisation, true}},
    {"NORM_XRDML", {C::normalisation, true}},
    {"XRDML_NORMA", {C::normalisation, true}},
    {"NORMALISATION_XRDML", {C::normalisation, true}},
    {"XRDML_NORM", {C::normalisation, true}},
    {"XRDML_NORMALISATION", {C::normalisation, true}},
    {"SHIFT_X", {C::shift_x}},
    {"SHIFT_Y", {C::shift_y}},
    {"OFFSET_X", {C::offset_x}},
    {"OFFSET_Y", {C::offset_y}},
    {"MULTIPLY_X", {C::multiply_x}},
    {"MULTIPLY_Y", {C::multiply_y}},
    {"FIT_SINGLE_PEAK", {C::fit_single_peak, true, "CMD"}},
    {"FIT_SINGLE_DOUBLET_CU", {C::fit_single_peak, true, "CMD_CU"}},
    {"FIT_SINGLE_DOUBLET_MO", {C::fit_single_peak, true, "CMD_MO"}},
    {"FIT_SINGLE_DOUBLET_CO", {C::fit_single_peak, true, "CMD_CO"}},
    {"FIT_SINGLE_DOUBLET_FE", {C::fit_single_peak, true, "CMD_FE"}},
    {"WAVE", {C::wave}},
};

// TRANSF_a_TO_b and TRANSF_a_b for two different spaces, the conversions
// to 2theta without "_TO_".
std::optional<Script_Keyword> transf_keyword(std::string_view word) {
  for (const Space_Name& a : spaces)
    for (const Space_Name& b : spaces) {
      if (a.number == b.number) continue;
      const std::string head = "TRANSF_" + std::string(a.keyword) + "_";
      const bool plain = word == head + std::string(b.keyword);
      const bool with_to = b.number != 1 && word == head + "TO_" + std::string(b.keyword);
      if (plain || with_to) return Script_Keyword{C::transf, true, {}, a.code, b.code};
    }
  return std::nullopt;
}

// The routine of another part, or the log line that it is missing.
template <class Hook, class... Args>
void call(const Hook& hook, std::string_view keyword, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
  else missing_routine(keyword);
}

// The dialog of a GSAS file's kind, put back when the run ends or hands
// the plot over to the user.
decltype(File_Hooks::gsas_data_kind) gsas_kind_asked;

// The place of the line being run, added to every box shown meanwhile.
struct Line_Place {
  std::string file;
  int line = 0;
  bool handed_over = false;  // the user has the plot: boxes as they are
  std::string suffix() const {
    if (handed_over || line == 0) return {};
    return " (" + file + ", line " + std::to_string(line) + ")";
  }
};

// The run of one command file: its state and its keywords' actions.
class Command_Run {
 public:
  Command_Run(std::string name, Line_Place& place) : name_(std::move(name)), place_(place) {}

  // False when the run stops at this line.
  bool execute(const Script_Keyword& kw, std::string_view keyword, const std::vector<std::string>& fields) {
    fields_ = fields;
    switch (kw.command) {
      case C::file: return file();
      case C::substract: return substract();
      case C::save_as_xy:
        call(script_hooks.save_as_xy_file, keyword, "CMD", "", 1.0f);
        return true;
      case C::save_as_instrm_0:
        call(script_hooks.save_as_instrm_0_file, keyword, "CMD");
        return true;
      case C::reset: reset(); return true;
      case C::plot: return plot();
      case C::bitmap:
        // The layout the redraw would compute; no window is made for it.
        prepare_redraw();
        call(script_hooks.create_bmp_file, keyword, "CMD");
        return true;
      case C::postscript:
        prepare_redraw();
        orientation_paysage = true;
        call(script_hooks.create_postscript_file, keyword, "CMD");
        return true;
      case C::normalisation:
        call(script_hooks.constant_time_normalization, keyword, "CMD");
        return true;
      case C::shift_x: return shift(shift_x, "X", keyword);
      case C::shift_y: return shift(shift_y, "Y", keyword);
      case C::offset_x: return offset(common_offset_X, "X", keyword);
      case C::offset_y: return offset(common_offset_Y, "Y", keyword);
      case C::multiply_x: return multiply(X, keyword);
      case C::multiply_y: return multiply(Y, keyword);
      case C::fit_single_peak:
        if (!fit_window()) return true;
        call(script_hooks.fit_single_peak_procedure, keyword, kw.mode);
        return true;
      case C::wave: wave(); return true;
      case C::transf: transf(kw, keyword); return true;
    }
    return true;
  }

  bool read_flag = false;

 private:
  std::string name_;
  Line_Place& place_;
  std::vector<std::string> fields_;

  std::optional<float> real(std::size_t k) const {
    return k < fields_.size() ? real_field(fields_[k]) : std::nullopt;
  }

  // current_file_name read as the format; false when the run stops (a
  // format out of every range, or a file the reader refused: nothing after
  // it may work on what was loaded before).
  bool read(int format) {
    int error = 0;
    lecture_fichier_cmd(format, error);
    if (Lecture_ok) read_flag = true;
    return error == 0 && Lecture_ok;
  }
  static void x_range(int p) {
    Theta_ini = 1.0e9f;
    Theta_fin = -1.0e9f;
    for (int i = 1; p >= 1 && i <= nombre_de_points(p); ++i) {
      Theta_ini = std::min(Theta_ini, X(i, p));
      Theta_fin = std::max(Theta_fin, X(i, p));
    }
  }

  bool file() {
    int format = 0;
    bool read_args = false;
    if (fields_.size() >= 2) {
      if (const std::optional<int> f = integer_field(fields_[1])) {
        current_file_name = file_path(fields_[0]);
        format = *f;
        read_args = true;
      } else if (const std::optional<int> g = integer_field(fields_[0])) {
        current_file_name = file_path(fields_[1]);
        format = *g;
        read_args = true;
      }
    }
    if (!read_args) {
      script_report(" ! Error reading 'FILE' arguments in " + name_ + " !", "Curvane message:");
      return false;
    }
    if (format_refused(format) || data_file_missing(current_file_name) || no_free_slot()) return false;
    if (!read(format)) return false;
    const int p = Npat;
    if (p < 1) return true;
    x_range(p);
    const int n = nombre_de_points(p);
    Theta_step = n > 1 ? (Theta_fin - Theta_ini) / static_cast<float>(n - 1) : 0.0f;
    num_file_on_screen = p;
    // The last scan of a scan file is the one the next lines work on: its
    // own X title, X space and kind of data, as the window shows a scan.
    if (format == 57) get_num_file_on_screen_features();
    first_file = 1;
    last_file = p;
    step_file = 1;
    zoom_Xmin = Theta_ini;
    zoom_Xmax = Theta_fin;
    const Name_Directory nd = get_name_directory(current_file_name);
    if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
    fichier_reduit = nd.name;
    scroll_name.selected = current_file_name;
    return true;
  }

  bool substract() {
    if (fields_.size() < 3) {
      script_report(" ! \"SUBSTRACT\" keyword needs at least 3 arguments (file_1, file_2, common format) !",
                    "Curvane message:");
      return false;
    }
    const std::optional<int> format = integer_field(fields_[2]);
    const std::optional<float> factor = fields_.size() == 4 ? real(3) : std::optional<float>(1.0f);
    if (!format || !factor) {
      script_report(" ! Error reading 'REMOVE_FILES' argument in " + name_ + " !", "Curvane message:");
      return false;
    }
    if (format_refused(*format)) return false;
    if (*format == 14) {
      script_report("! Wrong format (#14) for SUBSTRACT routine !", message_caption);
      return false;
    }
    const std::string file_1 = file_path(fields_[0]), file_2 = file_path(fields_[1]);
    if (data_file_missing(file_1)) return false;
    // The difference is of the line's own two files, patterns 1 and 2,
    // whatever earlier lines loaded.
    Npat = nb_pattern_to_plot = 0;
    sup = 0;
    current_file_name = file_1;
    if (!read(*format)) return false;
    x_range(Npat);
    current_file_name = file_2;
    if (!read(*format)) return false;
    soustraction("CMD");
    num_file_on_screen = Npat + 1;
    if (script_hooks.save_as_xy_file) script_hooks.save_as_xy_file("CMD", "SUBSTRACT", *factor);
    else missing_routine("SUBSTRACT's difference file");
    Npat = 0;
    return true;
  }

  // A FILE line past the patterns the arrays hold is refused: the slot
  // after the last pattern is the calculated curve's and the reflection
  // marks', which the drawings read.
  bool no_free_slot() const {
    const int room = std::min(MaxCourbes, nombre_de_points.size()) - 1;
    if (Npat < room) return false;
    script_report(" ! " + current_file_name + ": " + std::to_string(std::max(room, 0)) +
                      " patterns are loaded already, as many as Max_Patterns of curvane.set allows: the FILE line "
                      "is refused !",
                  message_caption);
    return true;
  }

  // The reset keeps the run unattended: the flags of the command line
  // stay as they were.
  static void reset() {
    const bool by_line = run_Curvane_by_command_line, by_file = run_curvane_by_command_file;
    if (script_hooks.reinitialisation) script_hooks.reinitialisation();
    else reset_state();
    run_Curvane_by_command_line = by_line;
    run_curvane_by_command_file = by_file;
  }

  bool plot() {
    if (read_flag && no_display) {
      script_report(" ! No display to show the plot on: the PLOT line ends the command file !", message_caption);
      return false;
    }
    calcul_extrema();
    if (fields_.size() == 2) {
      const std::optional<float> a = real(0), b = real(1);
      if (a) zoom_Xmin = *a;
      if (b) zoom_Xmax = *b;
    }
    permut_real(zoom_Xmin, zoom_Xmax);
    focus = true;
    place_.handed_over = read_flag;
    if (read_flag) file_hooks.gsas_data_kind = gsas_kind_asked;
    plot_from_cmd(read_flag);
    // Read: the user has the plot and ends the program by closing it.
    return !read_flag;
  }

  // The fit's window: the limits the line gives, or the ends of the
  // pattern as it stands (a command file draws nothing, so the plot's
  // window is no window here). The fit takes the points above first_X
  // up to last_X. A window that holds no point of the pattern is refused
  // with its line, and the zoom and the fit's limits stay as they were:
  // the exports that follow draw the window the user had.
  bool fit_window() const {
    const int p = std::clamp(num_file_on_screen, 1, Npat);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (int i = 1; i <= nombre_de_points(p); ++i) {
      lo = std::min(lo, X(i, p));
      hi = std::max(hi, X(i, p));
    }
    const std::optional<float> a = real(0), b = real(1);
    float from = a ? *a : lo, to = b ? *b : hi;
    permut_real(from, to);
    bool inside = false;
    for (int i = 1; i <= nombre_de_points(p) && !inside; ++i) inside = X(i, p) >= from && X(i, p) <= to;
    if (!inside) {
      script_report(" ! No point in the plot window: no fit !", message_caption);
      return false;
    }
    zoom_Xmin = from;
    zoom_Xmax = to;
    num_file_on_screen = p;
    first_X = std::nextafter(zoom_Xmin, std::numeric_limits<float>::lowest());
    last_X = zoom_Xmax;
    return true;
  }

  // A change that would leave a value of a pattern infinite is refused
  // before anything moves, and the run stops: what follows would work on
  // a pattern that is not the one asked for.
  bool refused(std::string_view keyword, float value, bool finite) const {
    if (finite) return false;
    script_report(" ! " + std::string(keyword) + " " + std::string(rt::trim(rt::adjustl(rt::fmt("(ES12.4)", value)))) +
                      ": a value of the pattern would not be finite: the line is refused !",
                  message_caption);
    return true;
  }
  static bool finite_after(const rt::Array2<float>& values, int p, const std::function<float(float)>& change) {
    for (int i = 1; i <= nombre_de_points(p); ++i)
      if (!std::isfinite(change(values(i, p)))) return false;
    return true;
  }
  static rt::Array2<float>& values_of(std::string_view axis) { return axis == "X" ? X : Y; }

  bool shift(float& value, std::string_view axis, std::string_view keyword) const {
    value = real(0).value_or(0.0f);
    if (std::fabs(value) <= tiny) return true;
    // Pattern k moves by (k - 1) times the value.
    bool finite = true;
    for (int k = 2; k <= Npat + sup && finite; ++k)
      if (trace_pattern(k))
        finite = finite_after(values_of(axis), k, [&](float v) { return v + static_cast<float>(k - 1) * value; });
    if (refused(keyword, value, finite)) return false;
    shift_calc(axis, value);
    return true;
  }
  bool offset(float& value, std::string_view axis, std::string_view keyword) const {
    value = real(0).value_or(0.0f);
    if (std::fabs(value) <= tiny) return true;
    if (refused(keyword, value, finite_after(values_of(axis), Npat, [&](float v) { return v + value; }))) return false;
    offset_calc(axis, value, Npat);
    return true;
  }
  bool multiply(rt::Array2<float>& values, std::string_view keyword) const {
    const float factor = real(0).value_or(999.0f);
    if (std::fabs(factor) <= tiny || nombre_de_points(Npat) <= 0) return true;
    if (refused(keyword, factor, finite_after(values, Npat, [&](float v) { return v * factor; }))) return false;
    for (int i = 1; i <= nombre_de_points(Npat); ++i) values(i, Npat) *= factor;
    return true;
  }
  // A conversion that needs a value the patterns do not hold (a
  // wavelength, a time-of-flight or energy coefficient) would ask for it:
  // nobody is there to answer, so the line is skipped, said with its place,
  // and the patterns keep their space.
  static void transf(const Script_Keyword& kw, std::string_view keyword) {
    const auto saved = calculation_hooks;
    std::string missing;
    calculation_hooks.select_longueurdonde = [&missing](int i) {
      wl = false;
      if (missing.empty()) missing = "pattern " + std::to_string(i) + " has no wavelength (a WAVE line gives one)";
    };
    calculation_hooks.coefficient_passage = [&missing](int i) {
      coef_p1 = false;
      if (missing.empty()) missing = "pattern " + std::to_string(i) + " has no conversion coefficient";
    };
    transf_x_space(kw.from, kw.to);
    calculation_hooks.select_longueurdonde = saved.select_longueurdonde;
    calculation_hooks.coefficient_passage = saved.coefficient_passage;
    if (!missing.empty()) {
      script_report(" ! " + std::string(keyword) + ": " + missing + ", and a command file asks nothing: the line is skipped !",
                    message_caption);
      return;
    }
    for (const Space_Name& s : spaces)
      if (s.code == kw.to) X_space = s.number;
  }

  // A wavelength of 1000 angstroms or more is no diffraction wavelength
  // (nor does it hold in the exports' field): refused, the one in force
  // kept.
  void wave() const {
    if (Npat < 1) return;
    const std::optional<float> value = real(0);
    if (value && *value >= 1000.0f) {
      script_report(" ! WAVE " + std::string(rt::trim(rt::adjustl(rt::fmt("(ES12.4)", *value)))) +
                        ": no wavelength (1000 angstroms or more): the line is refused !",
                    message_caption);
      return;
    }
    longueur_d_onde(Npat) = value && *value >= 0.001f ? *value : wave_cu_Ka[0];
  }
};

// The kind of a GSAS file a command file reads: nobody is there to say
// it, so the first bank does. Its constant bins read as centidegrees
// beyond 180 degrees, or logarithmic bins, are times of flight; otherwise
// the data are taken as constant wavelength. The log says which was taken and why.
void gsas_kind_of_file() {
  std::ifstream in(current_file_name);
  std::string line;
  bool tof = false;
  while (std::getline(in, line)) {
    if (line.rfind("BANK", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    long bank = 0, points = 0, records = 0;
    std::string bins;
    double start = 0.0, step = 0.0;
    fields >> bank >> points >> records >> bins >> start >> step;
    // Logarithmic bins (SLOG) are times of flight whatever their numbers.
    tof = fields && (bins == "SLOG" || start + static_cast<double>(points - 1) * step > 18000.0);
    break;
  }
  log_line(" => " + current_file_name + ": GSAS data taken as " +
           (tof ? std::string("time of flight (its abscissae pass 180 degrees as 2theta)")
                : std::string("constant wavelength (a command file asks nothing)")));
  two_theta_tof_closed(true, !tof);
}

// The location added to the boxes shown while a line runs; the hook put
// back at the end of the run. Until the plot is handed over, the boxes
// go where the screens say messages of a run without a user go.
class Placed_Boxes {
 public:
  explicit Placed_Boxes(Line_Place& place) : saved_(shell_hooks.box) {
    shell_hooks.box = [this, &place](std::string_view text, std::string_view caption, int style) {
      const std::string placed = std::string(text) + place.suffix();
      if (!place.handed_over && script_hooks.unattended_box) return script_hooks.unattended_box(placed, caption, style);
      if (saved_) return saved_(placed, caption, style);
      return (style & 0xF) == box_yes_no ? answer_yes : answer_ok;
    };
  }
  ~Placed_Boxes() { shell_hooks.box = saved_; }
  Placed_Boxes(const Placed_Boxes&) = delete;
  Placed_Boxes& operator=(const Placed_Boxes&) = delete;

 private:
  decltype(Shell_Hooks::box) saved_;
};

// The commands that work on the loaded patterns; with none loaded their
// line is skipped (and said), never run on empty arrays.
bool needs_pattern(Script_Command c) {
  switch (c) {
    case C::file:
    case C::substract:
    case C::reset:
    case C::plot: return false;
    default: return true;
  }
}
bool pattern_loaded() {
  return Npat >= 1 && Npat <= nombre_de_points.ubound() && nombre_de_points(Npat) >= 1;
}

bool keyword_end(char c) { return c == ' ' || c == '\t' || c == ','; }

// A line whose keyword is none of the table: skipped, and said on the
// standard error (a run has no window to say it in) and in the log.
void log_skipped(const std::string& note) {
  rt::write_record(0, "curvane: " + note);
  log_line(" => " + note);
}

}  // namespace

void script_report(std::string_view text, std::string_view caption) {
  info_box = message_box(text, caption);
  if (!log_file) return;
  write_log_file(" => " + std::string(text));
  write_log_file(" ");
}

void missing_routine(std::string_view what) {
  log_line(" => " + std::string(what) + " is not available in this program: the line does nothing");
}

std::optional<Script_Keyword> script_keyword(std::string_view word) {
  const std::string upper = u_case(word);
  for (const Named_Keyword& k : keywords)
    if (k.word == upper) return k.keyword;
  return transf_keyword(upper);
}

void permut_real(float& a, float& b) {
  if (b < a) std::swap(a, b);
}

void run_command_file(std::string_view name_in) {
  const std::string name = file_path(name_in);
  Line_Place place{name, 0};
  const Placed_Boxes boxes(place);
  command_file_stopped = false;
  if (!rt::file_exists(name)) {
    script_report("! " + name + " command file does not exist !", message_caption);
    command_file_stopped = true;
    return;
  }
  if (rt::open_old_readonly(command_unit, name) != 0) {
    script_report("! " + name + " command file cannot be read !", message_caption);
    command_file_stopped = true;
    return;
  }
  Command_Run run(name, place);
  gsas_kind_asked = file_hooks.gsas_data_kind;
  file_hooks.gsas_data_kind = gsas_kind_of_file;
  std::string line;
  while (rt::read_record(command_unit, line) == 0) {
    ++place.line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The keyword is the line's first field, wherever it starts; its
    // arguments are the text after it.
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    std::size_t end = start;
    while (end < line.size() && !keyword_end(line[end])) ++end;
    const std::string keyword = u_case(line.substr(start, end - start));
    if (keyword.empty()) break;
    const std::vector<std::string> fields = free_fields(std::string_view(line).substr(end));
    if (fields.size() > 10) {
      script_report(" Too much arguments in the command" + keyword + " !!", "Curvane message");
      command_file_stopped = true;
      break;
    }
    Lecture_ok = run.read_flag;
    const std::optional<Script_Keyword> kw = script_keyword(keyword);
    if (!kw) {
      const std::string note = name + ", line " + std::to_string(place.line) + ": the keyword " + keyword +
                               " is not a command of Curvane; the line is skipped";
      log_skipped(note);
      continue;
    }
    if (needs_pattern(kw->command) && !pattern_loaded()) {
      log_skipped(name + ", line " + std::to_string(place.line) + ": " + keyword +
                  " needs a loaded pattern and none is; the line is skipped");
      continue;
    }
    if (!run.execute(*kw, keyword, fields)) {
      // A PLOT line ends the run by design; any other line that stops it
      // leaves the rest of the file not run.
      if (kw->command != C::plot) command_file_stopped = true;
      break;
    }
  }
  file_hooks.gsas_data_kind = gsas_kind_asked;
  rt::close_unit(command_unit);
}

}  // namespace curvane
