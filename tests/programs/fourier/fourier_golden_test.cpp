// The peaks file, the FFT section of the listing and the whole listing of a
// run to the character against goldens made with gfortran
// (golden/make_goldens.py).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"

#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

using fourier::state;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/programs/fourier/golden/" + name));
}

TEST(FourierGolden, PeaksFile) {
  fourier::init_fourier_state();
  state.peaks = {{0.1f, 0.2f, 0.3f, 1.0f, 85.4321f},
                 {0.0f, 0.3f, 0.25f, 0.5f, -4.89912f},
                 {0.3036f, 0.1169f, 0.4011f, 1.0f, -123456.0f},
                 {0.25f, 0.5f, 0.125f, 0.5f, 12.3456f}};
  state.peaks_found = 4;
  ASSERT_EQ(rt::open_unit(30, "peaks.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  fourier::write_peak_list(30);
  rt::close_unit(30);
  EXPECT_EQ(klvr_test::read_lines("peaks.txt"), golden("peaks.txt"));
}

TEST(FourierGolden, FftSection) {
  fourier::init_fourier_state();
  klvr_crystal_metrics::set_crystal_cell(fourier::Vec3f(12, 14, 30), fourier::Vec3f(90, 100, 90), state.cell);
  klvr_crystallographic_symmetry::set_spacegroup("P 1 21/c 1", state.spg);
  state.n = {64, 64, 128};
  state.step = {1.0f / 64, 1.0f / 64, 1.0f / 128};
  state.reflections_used = 5000;
  state.index_max = {15, 15, 30};
  state.index_min = {0, 0, -30};
  state.f000 = 1234.5f;
  state.scale = 0.25f;
  state.rho_max = 987.654f;
  state.rho_min = -321.5f;
  state.rho_mean = 0.125f;
  state.rho_sigma = 45.0625f;
  ASSERT_EQ(rt::open_unit(30, "listing.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  fourier::write_fourier_listing(30);
  rt::close_unit(30);
  const auto lines = klvr_test::read_lines("listing.txt");
  const auto want = golden("fft.txt");
  auto at = std::find(lines.begin(), lines.end(), want.front());
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, static_cast<long>(want.size()));
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(want.size())), want);
}

// The whole listing of a run: the run's files, a P -1 map of two atoms
// with its peaks, the reflections read and the distances between atoms
// and peaks. The run is repeated in this process for its state: the
// record golden/listing.in holds the numbers of the fourier sections and
// the reports the library writes for its cell, group, atoms and
// distances; the gfortran program writes golden/listing.txt from it. The
// date, time and CPU time of the listing are masked.
const char* const kListingInput =
    "titl golden listing of a small map\ncell 5 5 5 90 90 90\nspgr P -1\nfour fobs sflist\ngrid 8 8 8\n"
    "file fou r.fou\nfile bin\nscan 3\nlist atom\nlist dist 3.0 1.0\natom Fe1 0.1 0.2 0.3\natom O1 0.3 0.2 0.1\n";
const char* const kListingReflections =
    "Reflections of a small P -1 fixture\n    made by hand\n  h   k   l    Fo      Fc   phase\n"
    "  1   0   0  10.0   10.0    0.0\n  0   1   0   8.0    8.0  180.0\n  0   0   1   6.0    6.0  180.0\n"
    "  1   1   0   4.0    4.0    0.0\n  1  -1   1   2.0    2.0  180.0\n";

std::string number(float x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", double(x));
  return b;
}

// The lines a library report writes.
template <typename Write>
std::string report(Write write) {
  EXPECT_EQ(rt::open_unit(40, "report.txt", {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  write(40);
  rt::close_unit(40);
  const std::vector<std::string> lines = klvr_test::read_lines("report.txt");
  std::string s = std::to_string(lines.size()) + "\n";
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

std::string listing_record() {
  namespace al = klvr_atom_lists;
  std::ostringstream r;
  r << state.version.substr(0, 32) << "\n" << state.version.substr(32, 5) << "\n" << state.title << "\n";
  r << "1 1 1 0 " << state.has_binary << " " << state.has_scan << "\n";
  r << state.input_file << "\nx.fout\n"
    << state.reflections_file << "\n\n"
    << state.binary_file << "\n"
    << state.peaks_file << "\n";
  r << report([](int u) { klvr_crystal_metrics::write_crystal_cell(state.cell, u); });
  r << report([](int u) { klvr_crystallographic_symmetry::write_spacegroup(state.spg, u); });
  r << state.synthesis_type << " " << state.n[0] << " " << state.n[1] << " " << state.n[2] << " "
    << state.reflections_used << "\n";
  for (int i = 0; i < 3; ++i) r << state.index_max[size_t(i)] << " " << state.index_min[size_t(i)] << "\n";
  for (float v : {state.f000, state.scale, state.rho_max, state.rho_min, state.rho_mean, state.rho_sigma})
    r << number(v) << "\n";
  r << report([](int u) { al::write_atom_site_list(state.atoms, std::nullopt, u); });
  r << state.peaks_found << "\n";
  for (int p = 0; p < state.peaks_found; ++p) {
    for (float v : state.peaks[size_t(p)]) r << number(v) << " ";
    r << "\n";
  }
  r << report([](int u) {
    al::Atom_Site_List_Type cell_atoms;
    al::expand_atom_site_list(state.spg, state.atoms, cell_atoms, false);
    al::write_atom_site_list(cell_atoms, std::nullopt, u);
  });
  r << state.reflections.size() << "\n";
  for (const auto& f : state.reflections)
    r << f.h(1) << " " << f.h(2) << " " << f.h(3) << " " << number(f.fo) << " " << number(f.fc) << " "
      << number(f.phase) << " " << number(f.s) << "\n";
  al::Atom_Site_List_Type merged;
  al::atom_site_list_from_peaks(state.cell, state.atoms, state.peaks_found, fourier::peak_table(), state.spg, merged);
  r << report([&](int u) { al::write_atom_site_list(merged, std::nullopt, u); });
  r << report([&](int u) {
    klvr_distances_angles::distance_angle_listing(state.dist_max, state.angle_max, state.cell, state.spg, merged, u);
  });
  return r.str();
}

// The date and time of the boxes and the CPU time, masked as the golden
// writes them.
std::vector<std::string> masked(std::vector<std::string> lines) {
  for (std::string& l : lines) {
    if (l.rfind(" !****  Date: ", 0) == 0) {
      for (char& c : l)
        if (c >= '0' && c <= '9') c = '9';
    } else if (l.rfind("       Cpu Time: ", 0) == 0) {
      l = "       Cpu Time:     0.00 secs";
    }
  }
  return lines;
}

TEST(FourierGolden, WholeListing) {
  const std::filesystem::path dir = program_test::fresh_dir("whole");
  klvr_test::write_file(dir / "x.inp", kListingInput);
  klvr_test::write_file(dir / "r.fou", kListingReflections);
  const klvr_test::ProcessResult run = program_test::run_in(dir, FOURIER_EXE, {"x"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The same run in this process, up to the listing.
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  fourier::init_fourier_state();
  fourier::set_fourier_names("x.inp", "again.fout");
  fourier::open_fourier_files();
  fourier::read_fourier_input();
  fourier::check_fourier_input();
  fourier::calc_fourier_fft();
  fourier::search_fourier_peaks();
  ASSERT_FALSE(state.error);
  fourier::close_fourier_files();
  const std::string record = listing_record();
  std::filesystem::current_path(back);
  klvr_test::write_file("listing.in", record);
  EXPECT_EQ(record, klvr_test::read_file(klvr_test::source_path("tests/programs/fourier/golden/listing.in")));
  EXPECT_EQ(masked(klvr_test::read_lines(dir / "x.fout")), golden("listing.txt"));
}

}  // namespace
