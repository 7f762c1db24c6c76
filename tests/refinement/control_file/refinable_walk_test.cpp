// The walk over the refinable quantities, on every control file of the
// tests that reads: the numbering order and the naming order visit the
// same quantities, each once, and the walk reaches every family somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "refinement/refinable_families.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaro;
using namespace control_file_test;

// The value each visit reaches, with the place it names (family, phase,
// pattern, atom, index, slot); repeated counts values reached twice.
std::map<const float*, std::array<int, 6>> visits(Walk_Order order, int& repeated) {
  std::map<const float*, std::array<int, 6>> seen;
  repeated = 0;
  for_each_refinable(order, [&](const Refinable_Quantity& q) {
    const std::array<int, 6> place{static_cast<int>(q.family), q.phase, q.pattern, q.atom, q.index, q.slot};
    if (!seen.emplace(q.value, place).second) ++repeated;
  });
  return seen;
}

std::vector<fs::path> control_files() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(klvr_test::source_path("tests/refinement")))
    if (e.is_regular_file() && e.path().extension() == ".pcr") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class RefinableWalk : public Corpus_Rewrite_Test<> {};

TEST_F(RefinableWalk, BothOrdersVisitTheSameQuantitiesOnceOnEveryControlFile) {
  int read = 0;
  std::array<int, 5> family_files{};
  for (const fs::path& file : control_files()) {
    // Files made to fail the reader leave nothing to walk.
    if (rewrite(klvr_test::read_file(file)) != 0) continue;
    SCOPED_TRACE(file.string());
    ++read;
    int repeated_numbering = 0, repeated_naming = 0;
    const auto numbering = visits(Walk_Order::numbering, repeated_numbering);
    const auto naming = visits(Walk_Order::naming, repeated_naming);
    EXPECT_EQ(repeated_numbering, 0);
    EXPECT_EQ(repeated_naming, 0);
    EXPECT_EQ(numbering, naming);
    std::array<bool, 5> has{};
    for (const auto& [value, place] : numbering) has[static_cast<std::size_t>(place[0])] = true;
    for (std::size_t f = 0; f < has.size(); ++f) family_files[f] += has[f] ? 1 : 0;
  }
  EXPECT_GE(read, 37);  // the corpus at least
  // Magnetic domains come from a file of their own, not from the control
  // file: the table below gives them.
  for (std::size_t f = 0; f < family_files.size(); ++f) {
    if (static_cast<Refinable_Family>(f) == Refinable_Family::magnetic_domain) continue;
    EXPECT_GT(family_files[f], 0) << "family " << f;
  }
}

// Domain records of one and of two components given to phase 2 of a
// two-phase file: both orders reach the same populations, the chirality
// population only in a record of two components.
TEST_F(RefinableWalk, BothOrdersVisitTheSameMagneticDomainPopulations) {
  ASSERT_EQ(rewrite(corpus("atoms_two_phases")), 0) << last_message();
  const auto saved_magdom = magdom;
  const auto saved_index = phase_control.magdom_index;
  struct Case {
    const char* name;
    int count;
    bool two_components;
    int phase_index;  // the record of phase 2
    int populations;
  };
  for (const Case& c :
       {Case{"one component", 3, false, 1, 3}, Case{"two components", 3, true, 1, 6}, Case{"no record", 3, true, 0, 0},
        Case{"more domains than the record holds", limits::max_domains + 5, false, 1, limits::max_domains}}) {
    SCOPED_TRACE(c.name);
    magdom(1).count = c.count;
    magdom(1).two_components = c.two_components;
    phase_control.magdom_index(2) = c.phase_index;
    int repeated_numbering = 0, repeated_naming = 0;
    const auto numbering = visits(Walk_Order::numbering, repeated_numbering);
    const auto naming = visits(Walk_Order::naming, repeated_naming);
    EXPECT_EQ(repeated_numbering + repeated_naming, 0);
    EXPECT_EQ(numbering, naming);
    int populations = 0;
    for (const auto& [value, place] : naming)
      if (place[0] == static_cast<int>(Refinable_Family::magnetic_domain)) {
        ++populations;
        EXPECT_EQ(place[1], 2);
      }
    EXPECT_EQ(populations, c.populations);
  }
  magdom = saved_magdom;
  phase_control.magdom_index = saved_index;
}

// Atoms of a phase follow those of the phases before it; a phase whose
// atoms would pass the atom table keeps those that fit.
TEST_F(RefinableWalk, FirstAtomAndAtomCountOfEachPhase) {
  const auto saved = phase_control.nat;
  const auto saved_nph = run_control.nph;
  run_control.nph = 3;
  phase_control.nat(1) = 5;
  phase_control.nat(2) = 0;
  phase_control.nat(3) = limits::nats;
  EXPECT_EQ(first_atom(1), 1);
  EXPECT_EQ(first_atom(2), 6);
  EXPECT_EQ(first_atom(3), 6);
  EXPECT_EQ(atoms_before(3), 5);
  EXPECT_EQ(atom_count(1), 5);
  EXPECT_EQ(atom_count(2), 0);
  EXPECT_EQ(atom_count(3), limits::nats - 5);
  int atoms = 0;
  for_each_refinable(Walk_Order::naming, [&](const Refinable_Quantity& q) {
    if (q.family == Refinable_Family::atom && q.slot == 1) {
      ++atoms;
      EXPECT_EQ(q.phase, q.atom <= 5 ? 1 : 3);
    }
  });
  EXPECT_EQ(atoms, limits::nats);
  phase_control.nat = saved;
  run_control.nph = saved_nph;
}

}  // namespace
