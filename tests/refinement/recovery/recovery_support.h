// Helpers of the recovery tests: a whole run of a control file in the
// working directory, a refined value with its esd from the listing, and the
// figures of an oracle or a listing line.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace recovery_test {

inline void run_code(const std::string& code) {
  tessaro::run_identity.file_code = rt::ftext(512, code);
  tessaro::install_run_modules();
  tessaro::run_refinement(0);
  rt::close_all_units();
}

// Value and esd of a parameter from its line in the final list, e.g.
// "  ->  Parameter number    9 : Cell_A_ph1_pat1   0.56401930E+01( +/-  0.1E-04 )"
// (a shorter name is right-adjusted after the colon).
struct Refined {
  double value = -1.0, esd = -1.0;
};
inline Refined final_value(const std::string& out, const std::string& name) {
  Refined r;
  for (const std::string& line : klvr_test::split_lines(out)) {
    // The name right-adjusted in its field after " : ".
    const std::size_t colon = line.find(" : ");
    if (line.find("->  Parameter number") == std::string::npos || colon == std::string::npos) continue;
    const std::size_t k = line.find_first_not_of(' ', colon + 3);
    if (k == std::string::npos || line.compare(k, name.size() + 1, name + " ") != 0) continue;
    char* end = nullptr;
    r.value = std::strtod(line.c_str() + k + name.size(), &end);
    const std::size_t e = line.find("+/-");
    r.esd = e == std::string::npos ? -1.0 : std::strtod(line.c_str() + e + 3, nullptr);
  }
  return r;
}

// "name value" pairs, one per line, as the oracles print them.
inline std::map<std::string, double> name_values(const std::string& text) {
  std::map<std::string, double> v;
  std::istringstream in(text);
  for (std::string name; in >> name;) in >> v[name];
  return v;
}

// The number printed after `tag` where the text holds it last (the last
// block of a summary); -1 when it does not.
inline double last_after(const std::string& text, const std::string& tag) {
  const std::size_t k = text.rfind(tag);
  return k == std::string::npos ? -1.0 : std::strtod(text.c_str() + k + tag.size(), nullptr);
}

}  // namespace recovery_test
