// The program state of Simudif, its defaults and the small rules of names
// and limits that the form and the keyword file share.
#include <cmath>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"
#include "programs/simudif/model/simudif_state.h"

namespace simudif {

// Built at the first call; later calls return a reference to that same object, so the screens and
// the model share their changes.
Simudif_State& state() {
  static Simudif_State s;
  return s;
}

// Leaves flag, os_word, separator, the structure and the results alone: simudif_start sets the
// separator before it calls this.
void set_default_parameters(Simudif_State& s) {
  set_default_calculation(s);
  s.file_name.clear();
  s.code.clear();
  s.output_file.clear();
  s.work_dir.clear();
}

void set_default_calculation(Simudif_State& s) {
  Calc_Parameters& p = s.params;
  // Resets the whole record first, so a field not named below, such as scale, returns to its
  // initializer.
  p = Calc_Parameters{};
  p.title = "Default Powder Pattern (neutrons)";
  p.radiation = 1;
  p.lambda = 1.56f;
  p.u = 0.02f;
  p.v = -0.02f;
  p.w = 0.12f;
  p.x = 0.0015f;
  p.thmin = 1.0f;
  p.thmax = 140.0f;
  p.step = 0.05f;
  p.lorentzian_size = 4900.0f;
  p.gaussian_size = 4900.0f;
  p.background = 20.0f;
  // Equals max_stl(140, 1.56): (10 + 140) / 2 is 75, which gives about 0.619. A new thmax or
  // lambda above needs new numbers here.
  p.stlmax = klvr_math_general::sind_sp(75.0f) / 1.56f;
  s.supercell = false;
  s.save_atoms = false;
  s.save_reflections = false;
  s.n1 = s.n2 = s.n3 = 1;
  s.box = 0.0f;
}

// The cap acts from thmax 170 up: past 90 degrees the sine falls again and the limit would shrink.
float max_stl(float thmax, float lambda) {
  return klvr_math_general::sind_sp(std::min(90.0f, (10.0f + thmax) / 2.0f)) / lambda;
}

std::string output_data_name(std::string_view typed, std::string_view code) {
  std::string name(rt::trim(rt::adjustl(typed)));
  if (name.empty()) name = std::string(rt::trim(code)) + "_simfa";
  if (name.find(".dat") == std::string::npos) name += ".dat";
  return name;
}

// The last dot counts: "a.b.cif" gives "a.b". Strip the directory first, as select_input_file does
// with base_name, or a dot in a folder name may be the one found.
std::string code_of(std::string_view file_name) {
  const std::string name(rt::trim(file_name));
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string base_name(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

int open_output(const std::string& file, std::string& message) {
  int u = -1;
  klvr_string_utilities::get_logunit(u);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (u < 0 || rt::open_unit(u, file, opt) != 0) {
    message = "Error opening the file: " + file + " for writing!";
    return -1;
  }
  return u;
}

std::string close_output(int unit, const std::string& file) {
  return rt::close_unit(unit) != 0 ? "Error writing the file: " + file : "";
}

}  // namespace simudif
