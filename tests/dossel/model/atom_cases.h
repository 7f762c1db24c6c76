// The atom grids' cases: corpus files of the refinement tests (the cone
// and helix atom lists spliced into a whole file), and what a test reads of
// an atom.
#pragma once

#include <filesystem>
#include <string>

#include "refinement/state/atom_state.h"
#include "refinement/state/phase_state.h"
#include "tests/support/files.h"

namespace atom_grids_test {

namespace fs = std::filesystem;
namespace ts = tessaro;

inline fs::path corpus(const std::string& name) {
  for (const char* d : {"tests/refinement/control_file/corpus/", "tests/refinement/control_file/fixtures/"}) {
    const fs::path p = klvr_test::source_path(d + name);
    if (fs::exists(p)) return p;
  }
  return klvr_test::source_path("tests/refinement/setup/data/full_listing/" + name);
}

// The magnetic file of |Jbt| 1 with its atom list replaced by an atom-list
// fixture under another phase line (and the More line, when given).
inline std::string spliced_magnetic_file(const std::string& fixture, const std::string& phase_line,
                                         const std::string& more_line) {
  const auto base = klvr_test::read_lines(corpus("magnetic_jbt1_cw.pcr"));
  const auto atoms = klvr_test::read_lines(corpus(fixture));
  std::string out;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (n == 33) {
      out += phase_line + "\n";
      if (!more_line.empty())
        out += "!\n!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains\n" +
               more_line + "\n";
    } else if (n == 36) {
      for (const auto& l : atoms) out += l + "\n";
    } else if (n < 36 || n > 45) {
      out += base[i] + "\n";
    }
  }
  return out;
}

// A copy of the case name in the folder home.
inline void copy_case(const fs::path& home, const std::string& name) {
  if (name == "magnetic_cone.pcr") {
    klvr_test::write_file(
        home / name,
        spliced_magnetic_file(name, "   1   0   0 0.0 0.0 1.0   5  -1   0   0   0          0.000   1   7   0", ""));
  } else if (name == "magnetic_helix.pcr") {
    // The helix atom is on vector 2: the phase lists two.
    std::string text =
        spliced_magnetic_file(name, "   1   0   0 0.0 0.0 1.0  -1  -1   0   0   0          0.000   2   7   1",
                              "   0   0   2   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0");
    const std::string first = "          Propagation Vector  1\n";
    const std::size_t at = text.find(first);
    if (at != std::string::npos)
      text.insert(at + first.size(), "   0.2500000   0.0000000   0.5000000          Propagation Vector  2\n");
    klvr_test::write_file(home / name, text);
  } else {
    fs::copy_file(corpus(name), home / name, fs::copy_options::overwrite_existing);
  }
}

inline std::string label(int a) {
  return std::string(rt::trim(ts::atom_texts.label[static_cast<std::size_t>(a - 1)].view()));
}
inline float value(int a, int s) { return ts::atom_parameters.value(a, s); }

}  // namespace atom_grids_test
