// The listing of the scattering set-up to the character, against goldens
// written by gfortran (golden/make_goldens.py) with the same edit
// descriptors.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/refinement/scattering/scattering_test_support.h"

namespace {

using namespace scattering_test;

using ScatteringListingGolden = ScatteringRun;

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/scattering/golden/" + name));
}

// The cases share the global state blocks and unit 7, so the order inside the loop matters: clear
// the state, empty the listing, run the set-up, close the file, compare.
TEST_F(ScatteringListingGolden, Scenarios) {
  const struct {
    const char* file;
    std::function<void()> run;
  } cases[] = {
      {"xray_ions.txt",
       [] {
         set_pattern(1, 0, 1.5406f);
         // Comes after set_pattern and before anode_index(1) is read for the call below, since it
         // works from the pattern's wavelength.
         t::set_anode_columns();
         set_phase(1, 0, {{"Na1", "Na+1"}, {"Cl1", "Cl-1"}, {"Na2", "Na+1"}, {"Cl2", "SPHS"}});
         t::set_scattering_coefficients(1, 1, 4, 0, t::scattering_tables.anode_index(1), 0);
       }},
      {"electron.txt",
       [] {
         set_pattern(1, 4, 1.5406f);
         t::set_anode_columns();
         set_phase(1, 0, {{"O1", "O"}, {"Fe2", "SPHE"}});
         t::set_scattering_coefficients(1, 1, 2, 0, t::scattering_tables.anode_index(1), 4);
       }},
      {"neutron_magnetic.txt",
       [] {
         set_pattern(1, 1, 2.4f);
         set_phase(1, 10, {{"Fe1", "MFE3", 1}, {"O1", "O", 0}, {"Fe3b", "MPOL", 1}, {"V2", "MPOL", 1}});
         t::set_scattering_coefficients(1, 1, 4, 0, 0, 1);
       }},
      {"supplied.txt",
       [] {
         set_pattern(1, 1, 2.4f, 2);
         supply(1, 1, "Fe", 0.945f, 0.0f, 0);
         supply(1, 2, "Ni", 1.03f, 0.0f, 0);
         set_pattern(2, 0, 1.5406f, 2);
         supply(2, 1, "Fe+3", 0.1f, 0.2f, 0, {11.0f, 4.5f, 7.5f, 0.3f, 3.1f, 20.0f, 1.0f, 70.0f, 1.4f});
         supply(2, 2, "Ni+2", 0.3f, 0.4f, 2);
         set_pattern(3, 4, 1.5406f, -1);
         // A negative nsc makes these table points instead of nine coefficients: heights 5 and 3
         // at abscissae 10 and 20, which sets the entry's count to 2.
         supply(3, 1, "sp1", 0.5f, 0.25f, 1, {5.0f, 3.0f}, {10.0f, 20.0f});
         t::list_supplied_scattering_factors();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // set_pattern and set_phase can raise npatt and nph but not lower them, so each case has to
    // begin from cleared blocks.
    t::init_global_state();
    t::reset_scattering_tables();
    take_listing();
    c.run();
    // Closing comes before reading, so that every line has reached the file.
    rt::close_unit(7);
    EXPECT_EQ(klvr_test::read_file("listing.out"), golden(c.file));
    // The next take_listing and TearDown both close unit 7, so it is opened again here.
    open_listing();
  }
}

}  // namespace
