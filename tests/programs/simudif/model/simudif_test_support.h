// Shared pieces of simudif's model tests: a fresh program state, a small
// keyword file written into the scratch directory and read in.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "programs/simudif/model/simudif_state.h"
#include "tests/support/files.h"

namespace simudif_test {

// NaCl in F m -3 m with the library's occupancies (4/192 for a full site).
inline constexpr const char* nacl_qzf =
    "Title  NaCl test\n"
    "Cell      5.6400    5.6400    5.6400   90.0000   90.0000   90.0000\n"
    "Spgr F m -3 m\n"
    "Jobtype   Neutrons\n"
    "Lambda      1.56000\n"
    "UVWX         0.02000       -0.02000        0.12000        0.00150\n"
    "Pattern      10.0000      0.0500    140.0000\n"
    "Backgd       20.000\n"
    "Size_LG    4900.00   4900.00\n"
    "Atom Na1       Na        0.0000        0.0000        0.0000      0.6000    0.020833\n"
    "Atom Cl1       Cl        0.5000        0.5000        0.5000      0.8000    0.020833\n";

// A state as after start-up, with the file read in (fails the test when
// it does not read).
inline simudif::Simudif_State& read_state(const std::string& name, const std::string& text) {
  klvr_test::write_file(name, text);
  simudif::Simudif_State& s = simudif::state();
  s = simudif::Simudif_State{};
  simudif::set_default_parameters(s);
  s.file_name = name;
  s.code = simudif::code_of(name);
  const std::string m = simudif::read_input_file(s);
  EXPECT_EQ(s.flag, 0) << m;
  if (s.output_file.empty()) s.output_file = simudif::output_data_name("", s.code);
  return s;
}

}  // namespace simudif_test
