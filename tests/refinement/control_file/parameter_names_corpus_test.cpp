// The names of the refined parameters against their parser, on every
// control file of the tests that reads: each number that a quantity
// carries is named, and the name leads back to the quantity that gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/names/parameter_names.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaro;
using namespace control_file_test;

std::vector<fs::path> control_files() {
  std::vector<fs::path> files;
  for (const char* dir : {"tests", "examples"})
    for (const auto& e : fs::recursive_directory_iterator(klvr_test::source_path(dir)))
      if (e.is_regular_file() && e.path().extension() == ".pcr") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Where the parser should find a quantity.
Parameter_Locator place_of(const Refinable_Quantity& q) {
  Parameter_Locator w;
  w.slot = q.slot;
  switch (q.family) {
    case Refinable_Family::pattern_global:
      w.family = name_family::pattern_global;
      w.pattern = q.pattern;
      break;
    case Refinable_Family::phase_pattern:
      w.family = name_family::phase_pattern;
      w.phase = q.phase;
      w.pattern = q.pattern;
      break;
    case Refinable_Family::atom:
      w.family = name_family::atom;
      w.atom = q.atom;
      w.phase = q.phase;
      break;
    case Refinable_Family::kvector:
      w.family = name_family::kvector;
      w.vector = q.index;
      w.phase = q.phase;
      break;
    case Refinable_Family::magnetic_domain: w.family = name_family::none; break;
  }
  return w;
}

class ParameterNamesCorpus : public Corpus_Rewrite_Test<> {};

TEST_F(ParameterNamesCorpus, EveryNameOfEveryControlFileParsesBackToItsQuantity) {
  int read = 0;
  for (const fs::path& file : control_files()) {
    if (rewrite(klvr_test::read_file(file)) != 0) continue;
    SCOPED_TRACE(file.string());
    ++read;
    // The quantity that names each number: the first of the naming walk.
    std::vector<Parameter_Locator> first(1);
    for_each_refinable(Walk_Order::naming, [&](const Refinable_Quantity& q) {
      if (q.family == Refinable_Family::pattern_global && q.slot > name_build.global_slots) return;
      const int n = decode_codeword(*q.code).n;
      if (n < 1 || n > nampar.ubound()) return;
      if (static_cast<int>(first.size()) <= n) first.resize(static_cast<std::size_t>(n) + 1);
      if (first[static_cast<std::size_t>(n)].family == name_family::none)
        first[static_cast<std::size_t>(n)] = place_of(q);
    });
    const int top = static_cast<int>(first.size()) - 1;
    for (int n = 1; n <= top; ++n) nampar(n) = rt::FixedText<20>(rt::ftext(20));
    name_refined_parameters(top);
    for (int n = 1; n <= top; ++n) {
      const Parameter_Locator& want = first[static_cast<std::size_t>(n)];
      if (want.family == name_family::none) continue;
      const std::string name(nampar(n).trimmed());
      SCOPED_TRACE("parameter " + std::to_string(n) + " named \"" + name + "\"");
      EXPECT_FALSE(name.empty());
      Parameter_Locator got;
      std::int32_t status = -1;
      parse_parameter_name(name, got, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(got, want) << "family " << got.family << " slot " << got.slot << ", wanted family " << want.family
                           << " slot " << want.slot;
    }
  }
  EXPECT_GE(read, 37);
}

}  // namespace
