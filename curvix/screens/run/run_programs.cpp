// The refinement run and its command.
#include "curvix/screens/run/run_programs.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "curvix/model/files/file_readers.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/run/win_programs.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string cut(std::string s, std::size_t n = 256) {
  if (s.size() > n) s.resize(n);
  return s;
}
std::string without_folder(const std::string& s) {
  const std::size_t p = s.rfind(trimmed(pathsep).empty() ? '/' : trimmed(pathsep)[0]);
  return p == std::string::npos ? s : s.substr(p + 1);
}
std::string folder_of(const std::string& s) {
  const std::size_t p = s.rfind('/');
  return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

// The write time of a file, none when it does not exist.
std::optional<std::filesystem::file_time_type> write_time(const std::string& f) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(f, ec);
  if (ec) return std::nullopt;
  return t;
}

// The run's program started and waited for, then its profile file (prf,
// else the fallback when prf does not exist) read into the next slot.
// False, with its box shown and nothing loaded, when the program did not
// start, the file is one of an earlier run, or the reader failed.
bool run_and_read(const std::string& command, std::string prf, const std::string& fallback) {
  // A profile file left by an earlier run is no result of this one.
  const auto before = write_time(prf);
  const auto before_fallback = fallback.empty() ? std::nullopt : write_time(fallback);
  if (start_program(command, true) < 0) {
    klvr_message_windows::error_box("The program could not be started: " + trimmed(rt::adjustl(command)));
    return false;
  }
  auto old = before;
  if (!fallback.empty() && !rt::file_exists(prf)) {
    prf = fallback;
    old = before_fallback;
  }
  if (rt::file_exists(prf) && old && write_time(prf) == old) {
    klvr_message_windows::error_box("PRF file not written by this run");
    return false;
  }
  if (nperfiles >= max_profiles) return false;
  ++nperfiles;
  bool error = true;
  std::string message = rt::ftext(200);
  read_prf_file(prf, profiles(nperfiles), profiles_info(nperfiles), error, message);
  if (error) {
    klvr_message_windows::error_box(message.rfind("ERROR 00", 0) == 0 ? "PRF File not found" : "Unknown PRF Format");
    --nperfiles;
    return false;
  }
  return true;
}

// The root handler's ending of a run that loads a profile: the
// single-profile mode with the profile's x space, or "Error loading PRF
// file ..."; the plot remade in every case.
void after_run(bool failed) {
  if (failed) {
    klvr_message_windows::error_box("Error loading PRF file ...");
  } else {
    set_graphmode_single();
    profileprfloaded = true;
    bool error = false;
    std::string message = rt::ftext(500);
    setup_profile_xspace(profiles(1), profiles_info(1), error, message);
    if (error) {
      klvr_message_windows::error_box(trimmed(message));
      set_graphmode_none();
      profileprfloaded = false;
    }
  }
  plot_remake();
}

}  // namespace

void Run_Refinement(bool& failed) {
  failed = true;
  std::string path = cut(trimmed(lastrefinementfile));
  const auto picked = gui::select_open_file("Tessaro Program", folder_of(path), "Input PCR File|*.pcr;*.new|");
  if (!picked) return;
  path = cut(trimmed(*picked));
  const bool passes_data = control_file_passes_data(path);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) {
    const std::string ext = path.substr(dot + 1);
    if (ext.find("new") != std::string::npos || ext.find("NEW") != std::string::npos)
      rt::copy_file(path, path.substr(0, dot + 1) + "pcr", true);
    path.resize(dot);
  }
  std::string code = path;
  std::string data = " ";
  if (passes_data) {
    if (rt::file_exists(path + ".dat")) {
      data = path;
      rt::assign(lastrefinementdata, path + ".dat");
    } else if (rt::file_exists(path + ".int")) {
      data = path;
      rt::assign(lastrefinementdata, path + ".int");
    } else {
      const auto d = gui::select_open_file(
          "Tessaro Program", folder_of(trimmed(lastrefinementdata)),
          "Input DAT INT Files|*.dat; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|");
      if (!d) return;
      data = cut(trimmed(*d));
      rt::assign(lastrefinementdata, data);
    }
  }
  code = without_folder(code);
  if (data != " ") data = without_folder(data);
  rt::assign(lastrefinementfile, code + ".pcr");
  std::string prf = code + ".prf";
  const std::string command = refinement_command(programtable(1), terminalprefix, code, data);
  if (!run_and_read(command, prf, code + "_1.prf")) return;
  failed = false;
}

void run_refinement_command() {
  bool failed = true;
  set_graphmode_none();
  Run_Refinement(failed);
  after_run(failed);
}

void Run_PDF_Calculation(const std::string& file_name, bool& failed) {
  failed = true;
  const std::string name = without_folder(trimmed(file_name));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    // Gofar names its profile file after the part before the extension.
    klvr_message_windows::error_box("The QZF file name has no extension: " + name);
    return;
  }
  const std::string command = gofar_command(name);
  if (!run_and_read(command, name.substr(0, dot) + ".prf", {})) return;
  set_xspace(trimmed(profiles(nperfiles).scat_var), true);
  failed = false;
}

void run_pdf_command(const std::string& file_name) {
  bool failed = true;
  set_graphmode_none();
  Run_PDF_Calculation(file_name, failed);
  after_run(failed);
}

void run_gofar_command() {
  run_gofar_loading = run_pdf_command;
  run_gofar();
}

}  // namespace crv
