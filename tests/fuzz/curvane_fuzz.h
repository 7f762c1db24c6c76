// What the drivers of Curvane's pattern readers share: a scratch folder of
// their own, a fresh state of small arrays with one pattern loaded, the
// load of the input as a file of the format, and the checks: a refused
// file leaves the pattern loaded before as it was and says why in a box;
// a file read gives counts inside the arrays and finite points.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/init_param.h"
#include "platform/runtime/stop.h"

namespace curvane_fuzz {

namespace fs = std::filesystem;

inline int boxes = 0;

inline void prepare(const char* name) {
  static const bool done = [name] {
    const fs::path d = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    setenv("HOME", d.c_str(), 1);
    unsetenv("CURVANE");
    unsetenv("TESSARO");
    rt::throw_on_stop();
    curvane::shell_hooks.box = [](std::string_view, std::string_view, int) {
      ++boxes;
      return curvane::answer_ok;
    };
    return true;
  }();
  (void)done;
}

// Small arrays, one pattern of three points loaded.
inline void fresh_state() {
  using namespace curvane;
  deallocate_arrays();
  MaxCourbes = 6;
  MaxPoints = 200;
  MaxRefl = 50;
  allocate_arrays();
  allocate_tmp_arrays();
  init_param();
  sigma_arrays = false;
  allocate_sigma_arrays();
  file_hooks = {};
  fichier_tampon = false;
  std::ofstream("first.dat") << "10 4\n11 9\n12 16\n";
  current_file_name = "first.dat";
  Num_file_format = 1;
  lecture_fichier();
  if (!Lecture_ok || Npat != 1) __builtin_trap();
}

inline void write_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The first pattern as fresh_state loaded it.
inline bool first_pattern_kept() {
  using namespace curvane;
  return nombre_de_points(1) == 3 && X(1, 1) == 10.0f && Y(3, 1) == 16.0f && data_file(1).title == "first.dat";
}

// After a load: refused with a box and the first pattern kept, or read
// with its counts inside the arrays and finite points.
inline void check_load(int npat_before) {
  using namespace curvane;
  if (!Lecture_ok) {
    if (boxes == 0 && Num_file_format != 10) __builtin_trap();
    if (Npat != npat_before || !first_pattern_kept()) __builtin_trap();
    return;
  }
  if (Npat < 1 || Npat > MaxCourbes) __builtin_trap();
  for (int p = 1; p <= Npat; ++p) {
    const int n = nombre_de_points(p);
    if (n < 0 || n > MaxPoints) __builtin_trap();
    for (int i = 1; i <= n; ++i)
      if (!std::isfinite(X(i, p)) || !std::isfinite(Y(i, p))) __builtin_trap();
  }
}

// Loads the input as the format after the first pattern.
inline void load_as(int format, const std::string& name, const std::uint8_t* data, std::size_t size) {
  using namespace curvane;
  fresh_state();
  write_input(name, data, size);
  boxes = 0;
  const int before = Npat;
  current_file_name = name;
  Num_file_format = format;
  try {
    lecture_fichier();
  } catch (const rt::ProgramStopped&) {
    __builtin_trap();
  }
  check_load(before);
}

}  // namespace curvane_fuzz
