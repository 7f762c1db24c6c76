// Time of a bond-valence-sum map of 50 x 50 x 50 points (the probe O1 in
// rutile, every atom within 3 angstrom of a point counted), the file
// written into the system's temporary directory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/geometry/bond_valence.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace al = klvr_atom_lists;
namespace bv = klvr_bond_valence;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

namespace {

// Sets up a tetragonal cell with one titanium and one oxygen site, then times repeated calls of
// write_bvs_map on that unchanged configuration. Setup stays outside the timed loop, so the figure
// covers the map calculation together with its file output.
void BM_write_bvs_map_50(benchmark::State& state) {
  cm::Cell_Type cell;
  cm::set_crystal_cell(al::Vec3f(4.5937f, 4.5937f, 2.9587f), al::Vec3f(90.0f, 90.0f, 90.0f), cell);
  cs::Spg_Type spg;
  cs::set_spacegroup("P 42/m n m", spg);
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(2, list);
  bv::Bv_Atom_Config_Type config;
  bv::set_up_bv_config(list, config);
  const char* labels[2] = {"Ti1", "O1"};
  const char* symbols[2] = {"Ti", "O"};
  const al::Vec3f xyz[2] = {al::Vec3f(0.0f, 0.0f, 0.0f), al::Vec3f(0.3048f, 0.3048f, 0.0f)};
  const float charges[2] = {4.0f, -2.0f};
  // The atom list counts from 1 and the plain arrays from 0, hence the i - 1.
  for (int i = 1; i <= 2; ++i) {
    al::Atom_Site_Type& a = config.atoms(i);
    a.label = labels[i - 1];
    a.element_symbol = symbols[i - 1];
    a.coords = xyz[i - 1];
    a.charge = charges[i - 1];
    // Needs the coordinates set just above, since the multiplicity depends on the position.
    a.site_multiplicity = cs::get_multip_pos(a.coords, spg);
    // Occupancy is the site's share of the general multiplicity: with 16 general positions, Ti at
    // the origin gives 2/16 = 0.125 and O 4/16 = 0.25.
    a.occupancy = static_cast<float>(a.site_multiplicity) / static_cast<float>(spg.multiplicity);
  }
  // Takes its atoms from config, so it must follow the loop that fills them.
  bv::set_bv_species(config, spg.multiplicity);
  bv::set_bv_parameter_table(config);
  const std::string code = (std::filesystem::temp_directory_path() / "klvr_bench_bvs_map").string();
  for (auto _ : state) {
    bv::write_bvs_map(config, spg, cell, code, 50, 50, 50, "O1", 3.0f);
    if (bv::bond_valence_error) state.SkipWithError("write_bvs_map failed");
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove(code + ".map", ec);
  // Counts 125,000 grid points per iteration, so the reported rate is points per second.
  state.SetItemsProcessed(state.iterations() * 50 * 50 * 50);
}

}  // namespace

BENCHMARK(BM_write_bvs_map_50)->Unit(benchmark::kMillisecond);
