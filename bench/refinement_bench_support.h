// What the refinement benchmarks share: a scratch folder to work in, the
// bundled example copied into it, text helpers, the stages of the run
// driver before its run branch (with the messages sent to a null device),
// the jobs of the thread-count test's fixtures and the PbSO4-size model
// both benchmarks generate patterns of.
#pragma once

#include <errno.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run_files.h"
#include "refinement/setup/prepare_run.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace refinement_bench {

namespace fs = std::filesystem;

inline constexpr int log_unit = 34;

inline std::string read_text(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_text(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

// A benchmark that cannot run says why under its program's name and ends.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
  std::exit(1);
}

inline std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string fmt(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

// The bundled example's control and data files, copied into the current
// folder.
inline void copy_example() {
  const fs::path example = fs::path(KLVR_SOURCE_DIR) / "examples" / "nacl";
  for (const char* f : {"nacl.pcr", "nacl.dat"}) {
    if (!fs::exists(example / f)) fail("the bundled example is missing");
    write_text(f, read_text(example / f));
  }
}

// A scratch folder the process works in while it lives.
class Scratch {
 public:
  explicit Scratch(const char* stem) : back_(fs::current_path()) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = tmpl;
    fs::current_path(dir_);
  }
  ~Scratch() {
    rt::close_all_units();
    fs::current_path(back_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  fs::path back_, dir_;
};

// What the run driver does before its run branch, with the messages sent to
// a null device instead of the screen.
inline void set_up_run(const std::string& code) {
  using namespace tessaro;
  rt::close_all_units();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::unknown;
  o.action = rt::OpenAction::write;
  if (rt::open_unit(log_unit, "/dev/null", o) != 0) fail("cannot open /dev/null");
  screen_state.message_unit = log_unit;

  install_run_modules();

  run_identity.file_code = rt::ftext(512, code);
  io_error = false;
  open_run_file(1, 0, 0);
  if (io_error) fail("cannot open the control file");
  open_run_file(2, 0, 0);
  if (io_error) fail("cannot open the listing");
  read_control_file();
  if (io_error || klvr_string_utilities::findfmt_status != 0) fail("the control file was not read");
  prepare_run();
  if (io_error) fail("the set-up failed");
}

// ---- the jobs of the thread-count test's fixtures ----

// A job whose control files (CODE_true.pcr, the true values, and CODE.pcr,
// the start) are fixtures of the thread-count test and whose data come from
// the generator of the axial-divergence profile: the real-size X-ray job
// "PbSO4 Cu Ka1 + Ka2" (pbso4_x7: 6001 points, 32 refined parameters) and
// the 92-atom neutron job (c92_n7: the cell of a CIF of Debian's
// python3-cctbx, iotbx/regression/data/cu3182sup1.cif, 92 atoms in
// P 21 21 21, a = 7.21, b = 11.08, c = 41.23 A, neutrons of 1.594 A from 10
// to 156 degrees; 287 refined parameters: zero, six background terms,
// scale, cell and every coordinate).
inline void write_fixture_job(const std::string& code, int points, int refined) {
  const std::string fixtures = std::string(KLVR_SOURCE_DIR) + "/tests/refinement/run/fixtures/";
  write_text(code + "_true.pcr", read_text(fixtures + code + "_true.pcr"));
  const std::string command = std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/make_fcj_pattern.py " +
                              code + "_true.pcr " + code + ".dat --seed 7 > generator.log 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s", read_text("generator.log").c_str());
    fail("the generator of the pattern failed");
  }
  write_text(code + ".pcr", read_text(fixtures + code + ".pcr"));
  set_up_run(code);
  using namespace tessaro;
  if (pattern_input.npts(1) != points || run_control.nref_par != refined)
    fail("the job does not have the expected points and parameters");
  rt::close_all_units();
}

// ---- the PbSO4-size model ----

struct Site {
  const char* label;
  const char* type;
  double x, y, z, b, occ;
  bool special;  // on 4c: y stays at 1/4
};

inline const Site pbso4_sites[5] = {
    {"Pb", "PB", 0.1879, 0.25, 0.1673, 1.40, 0.5, true},   {"S", "S", 0.0654, 0.25, 0.6841, 0.60, 0.5, true},
    {"O1", "O", 0.9080, 0.25, 0.5950, 1.50, 0.5, true},    {"O2", "O", 0.1935, 0.25, 0.5432, 1.50, 0.5, true},
    {"O3", "O", 0.0810, 0.0272, 0.8086, 1.20, 1.0, false},
};

// The heading of the PbSO4 phase in a control file (five atoms, nothing
// else), up to its contribution flags to the npatt patterns (all 1).
inline std::string pbso4_phase_heading(int npatt) {
  std::string t = "!-------------------------------------------------------------------------------\n";
  t += "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n";
  t += "!-------------------------------------------------------------------------------\nPbSO4\n!\n";
  t += "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   5   0   0   0   0   0   0          0.0000   0   0\n";
  t += fmt("!Contributions (0/1) of this phase to the  %d patterns\n", npatt);
  for (int p = 0; p < npatt; ++p) t += " 1";
  return t + "\n";
}

}  // namespace refinement_bench
