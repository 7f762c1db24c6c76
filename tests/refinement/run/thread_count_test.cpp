// The console program gives the same files whatever the number of threads
// of its profile sweep: the profile file, the summary (but for its clock
// lines), the reflection file, the viewer file and the rewritten control
// file of a run on one thread, on two and on seven are the same to the
// byte. Jobs: the bundled example (pseudo-Voigt), the example with the
// axial-divergence profile refined (Npr 7, S_L and D_L), and the two
// recovery models on the data their independent generator makes, and the
// bundled time-of-flight example, whose Lorentzian width makes the
// agreement factors of each cycle sum every reflection's own window on the
// threads. And a
// real-size X-ray job, the cycle benchmark's (PbSO4, Cu Ka1 + Ka2, 6001
// points, 32 parameters, the axial-divergence profile), 50 cycles at a
// small Eps, five runs at each of 1, 9, 12, 15 and 16 threads: more
// threads than blocks of a run of points, and counts that do not divide
// the blocks.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

using run_text::replace_once;
using run_text::without_clock;

std::string example(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("examples/nacl/" + name));
}

std::string tof_example(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("examples/tof/" + name));
}

// The example with the axial-divergence profile: Npr 7, every peak below
// AsyLim, S_L and D_L refined as parameter 5 (the mixing's number: the
// Thompson-Cox-Hastings shape takes its mixing from the widths).
std::string example_with_axial_divergence() {
  std::string t = example("nacl.pcr");
  t = replace_once(t, "   0   5   0   1   0   0   0", "   0   7   0   1   0   0   0");
  t = replace_once(t, "   0   5    0      0      0", "   0   7    0      0      0");
  t = replace_once(t, "   50.00    0.0000  0.0000", "  130.00    0.0000  0.0000");
  t = replace_once(t, "    11.00000    51.000", "    11.00000     0.000");
  t = replace_once(t, "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  \n",
                   "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n");
  t = replace_once(t,
                   "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n"
                   "     0.00     0.00     0.00     0.00     0.00     0.00\n",
                   "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.03000  0.03000\n"
                   "     0.00     0.00     0.00     0.00     0.00     0.00    51.00    51.00\n");
  return t;
}

struct Job {
  std::string name, code, data_name;
  std::string pcr, dat;  // the data file, or the generator's model
  bool generated = false;
  std::string dimensions;  // a tessaro.dim beside the job (none: empty)
};

// Runs the job in a fresh folder with the given thread count and returns
// the folder; the program's status is to be `status`, and its screen goes
// to screen when one is given.
fs::path run(const Job& job, int threads, int status = 0, std::string* screen = nullptr) {
  const fs::path dir = fs::current_path() / (job.name + "_" + std::to_string(threads));
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file((dir / (job.code + ".pcr")).string(), job.pcr);
  if (!job.generated) klvr_test::write_file((dir / job.data_name).string(), job.dat);
  if (!job.dimensions.empty()) klvr_test::write_file((dir / "tessaro.dim").string(), job.dimensions);
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  if (job.generated) {
    klvr_test::write_file("model.pcr", job.dat);
    const auto g = klvr_test::run_python("tests/refinement/recovery/make_pattern.py",
                                         {(dir / "model.pcr").string(), (dir / job.data_name).string(), "--seed", "5"});
    EXPECT_EQ(g.status, 0) << g.out << g.err;
  }
  ::setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
  const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {job.code});
  ::unsetenv("OMP_NUM_THREADS");
  fs::current_path(back);
  EXPECT_EQ(r.status, status) << job.name << " " << threads << "\n" << r.out << r.err;
  if (screen != nullptr) *screen = r.out;
  return dir;
}

TEST(RunThreadCount, OutputsAreTheSameOnOneTwoAndSevenThreads) {
  const std::string nacl_n =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/fixtures/nacl_n_true.pcr"));
  const std::string pnma_x =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/fixtures/pnma_x_true.pcr"));
  const std::vector<Job> jobs = {
      {"example", "nacl", "nacl.dat", example("nacl.pcr"), example("nacl.dat")},
      {"axial", "nacl", "nacl.dat", example_with_axial_divergence(), example("nacl.dat")},
      {"neutron", "truth", "nacl_n.dat", nacl_n, nacl_n, true},
      {"xray", "truth", "pnma_x.dat", pnma_x, pnma_x, true},
      {"tof", "caf2_tof", "caf2_tof.dat", tof_example("caf2_tof.pcr"), tof_example("caf2_tof.dat")},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    const fs::path one = run(job, 1);
    const std::string out = klvr_test::read_file((one / (job.code + ".out")).string());
    // A refinement that ran its cycles to the end.
    ASSERT_NE(out.find(" => Run finished at: "), std::string::npos) << out.substr(0, 2000);
    ASSERT_NE(out.find(" => Global user-weigthed Chi2 (Bragg contrib.)"), std::string::npos);
    for (const int threads : {2, 7}) {
      const fs::path other = run(job, threads);
      for (const std::string ext : {".prf", ".pcr", ".hkl"}) {
        const fs::path a = one / (job.code + ext), b = other / (job.code + ext);
        if (!fs::exists(a)) continue;
        EXPECT_EQ(klvr_test::read_file(a.string()), klvr_test::read_file(b.string())) << ext << " " << threads;
      }
      EXPECT_EQ(without_clock(klvr_test::read_file((one / (job.code + ".sum")).string())),
                without_clock(klvr_test::read_file((other / (job.code + ".sum")).string())))
          << threads;
      EXPECT_EQ(klvr_test::read_file((one / (job.code + "1.qvx")).string()),
                klvr_test::read_file((other / (job.code + "1.qvx")).string()))
          << threads;
    }
  }
}

}  // namespace

namespace {

// The X-ray job at 50 cycles with Eps 0.01, its data from the generator of
// the axial-divergence profile.
TEST(RunThreadCount, RealSizeXrayJobIsTheSameOnAnyThreadCountRunAfterRun) {
  const fs::path root = fs::current_path() / "xray_threads";
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string fixtures = "tests/refinement/run/fixtures/";
  const fs::path model = root / "pbso4_x7_true.pcr", data = root / "pbso4_x7.dat";
  klvr_test::write_file(model.string(), klvr_test::read_file(klvr_test::source_path(fixtures + "pbso4_x7_true.pcr")));
  const auto g = klvr_test::run_python("bench/make_fcj_pattern.py", {model.string(), data.string(), "--seed", "7"});
  ASSERT_EQ(g.status, 0) << g.out << g.err;
  const std::string pcr =
      replace_once(klvr_test::read_file(klvr_test::source_path(fixtures + "pbso4_x7.pcr")),
                   "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10", "!NCY  Eps  R_at  R_an  R_pr  R_gl\n 50  0.01");
  const Job job{"xray", "pbso4_x7", "pbso4_x7.dat", pcr, klvr_test::read_file(data.string())};
  const fs::path one = run(job, 1);
  const std::string out = klvr_test::read_file((one / "pbso4_x7.out").string());
  ASSERT_NE(out.find(" => Run finished at: "), std::string::npos) << out.substr(0, 2000);
  const std::string prf = klvr_test::read_file((one / "pbso4_x7.prf").string());
  const std::string sum = without_clock(klvr_test::read_file((one / "pbso4_x7.sum").string()));
  const std::string new_pcr = klvr_test::read_file((one / "pbso4_x7.pcr").string());
  for (const int threads : {1, 9, 12, 15, 16})
    for (int again = 1; again <= 5; ++again) {
      if (threads == 1 && again == 1) continue;
      SCOPED_TRACE(std::to_string(threads) + " threads, run " + std::to_string(again));
      const fs::path other = run(job, threads);
      EXPECT_EQ(klvr_test::read_file((other / "pbso4_x7.prf").string()), prf);
      EXPECT_EQ(without_clock(klvr_test::read_file((other / "pbso4_x7.sum").string())), sum);
      EXPECT_EQ(klvr_test::read_file((other / "pbso4_x7.pcr").string()), new_pcr);
    }
}

}  // namespace

namespace {

// Jobs whose reflection quantities run in blocks on the threads: the X-ray
// job from a start whose Gaussian widths are fixed at high angles (the
// listing's "Fixing to HG" lines, written after the blocks, in reflection
// order) and the 92-atom cell (3,887 reflections, 287 parameters: the
// elimination of the normal equations by panels on the threads). The
// listing (but for its clock lines), the profile, the summary and the new
// control file are the same on 1, 4 and 15 threads.
TEST(RunThreadCount, ReflectionQuantitiesAndSolutionOnTheThreadsKeepEveryFile) {
  const std::string fixtures = "tests/refinement/run/fixtures/";
  struct Threaded_Job {
    std::string code, edit_from, edit_to, cycles;
  };
  const Threaded_Job jobs[] = {
      {"pbso4_x7", "   0.026200  -0.021000   0.010500", "   0.003000  -0.009300   0.006900", "  3"},
      {"c92_n7", "", "", "  2"},
  };
  for (const Threaded_Job& tj : jobs) {
    SCOPED_TRACE(tj.code);
    const fs::path root = fs::current_path() / (tj.code + "_blocks");
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path model = root / (tj.code + "_true.pcr"), data = root / (tj.code + ".dat");
    klvr_test::write_file(model.string(),
                          klvr_test::read_file(klvr_test::source_path(fixtures + tj.code + "_true.pcr")));
    const auto g = klvr_test::run_python("bench/make_fcj_pattern.py", {model.string(), data.string(), "--seed", "7"});
    ASSERT_EQ(g.status, 0) << g.out << g.err;
    std::string pcr = replace_once(klvr_test::read_file(klvr_test::source_path(fixtures + tj.code + ".pcr")),
                                   "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1  0.10",
                                   "!NCY  Eps  R_at  R_an  R_pr  R_gl\n" + tj.cycles + "  0.01");
    if (!tj.edit_from.empty()) pcr = replace_once(pcr, tj.edit_from, tj.edit_to);
    const Job job{tj.code + "_blocks", tj.code, tj.code + ".dat", pcr, klvr_test::read_file(data.string())};
    const fs::path one = run(job, 1);
    const std::string raw = klvr_test::read_file((one / (tj.code + ".out")).string());
    ASSERT_NE(raw.find(" => Run finished at: "), std::string::npos) << raw.substr(0, 2000);
    const std::string out = without_clock(raw);
    if (!tj.edit_from.empty()) {
      ASSERT_NE(out.find(" -> Fixing to HG=1.0e-10"), std::string::npos);
    }
    for (const int threads : {4, 15}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const fs::path other = run(job, threads);
      EXPECT_EQ(without_clock(klvr_test::read_file((other / (tj.code + ".out")).string())), out);
      for (const std::string ext : {".prf", ".pcr"})
        EXPECT_EQ(klvr_test::read_file((other / (tj.code + ext)).string()),
                  klvr_test::read_file((one / (tj.code + ext)).string()))
            << ext;
      EXPECT_EQ(without_clock(klvr_test::read_file((other / (tj.code + ".sum")).string())),
                without_clock(klvr_test::read_file((one / (tj.code + ".sum")).string())));
    }
  }
}

}  // namespace

namespace {

// The bundled search example turned into a simulated annealing (Cry 3,
// Seed_Random 4711, 30 temperatures of 20 cycles): the files of best
// solutions, the progress files, the listing and the summary (but for
// their clock lines) and the new control file are the same on 1, 4 and 15
// threads.
TEST(RunThreadCount, AnnealingOfTheSearchExampleIsTheSameOnOneFourAndFifteenThreads) {
  const auto from_example = [](const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("examples/search/" + name));
  };
  std::string pcr = from_example("pbso4.pcr");
  pcr = replace_once(pcr, "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3   2   0   0",
                     "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   3   3   0   0");
  pcr = replace_once(pcr, "! Nconfg   Nsolu  Num_Ref  Nscalef\n  100000       3       0       1\n",
                     "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
                     "   8.000   0.900   0.010       30        2        0         4711\n"
                     "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
                     "      20       3       0       1       0\n"
                     "! ISwap     Var-Real/Imag\n"
                     "       0       0\n");
  const Job job{"annealing", "pbso4", "pbso4.int", pcr, from_example("pbso4.int")};
  const fs::path one = run(job, 1);
  const std::string out = klvr_test::read_file((one / "pbso4.out").string());
  ASSERT_NE(out.find("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:"), std::string::npos)
      << out.substr(0, 3000);
  for (const int threads : {4, 15}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const fs::path other = run(job, threads);
    for (const std::string ext : {".so1", ".so2", ".so3", ".anl", ".cfg", ".pcr"}) {
      ASSERT_TRUE(fs::exists(one / ("pbso4" + ext))) << ext;
      EXPECT_EQ(klvr_test::read_file((other / ("pbso4" + ext)).string()),
                klvr_test::read_file((one / ("pbso4" + ext)).string()))
          << ext;
    }
    for (const std::string ext : {".out", ".sum"})
      EXPECT_EQ(without_clock(klvr_test::read_file((other / ("pbso4" + ext)).string())),
                without_clock(klvr_test::read_file((one / ("pbso4" + ext)).string())))
          << ext;
  }
}

}  // namespace

namespace {

// An integer right-aligned in 9 columns, as the listing's dimensions.
std::string rt_width(int n) {
  std::string t = std::to_string(n);
  return std::string(t.size() < 9 ? 9 - t.size() : 0, ' ') + t;
}

// Every file of folder `first` is in `other`, the same (the listing and the
// summary but for their clock lines).
void expect_same_files(const fs::path& first, const fs::path& other) {
  for (const auto& entry : fs::directory_iterator(first)) {
    const std::string name = entry.path().filename().string();
    const fs::path twin = other / name;
    ASSERT_TRUE(fs::exists(twin)) << name;
    const std::string a = klvr_test::read_file(entry.path().string()), b = klvr_test::read_file(twin.string());
    const bool clocked = entry.path().extension() == ".out" || entry.path().extension() == ".sum";
    EXPECT_EQ(clocked ? without_clock(a) : a, clocked ? without_clock(b) : b) << name;
  }
}

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t k = text.find(what); k != std::string::npos; k = text.find(what, k + what.size())) ++n;
  return n;
}

// A stop met inside the threaded point sweep: the bundled example with the
// Pearson VII profile (Npr 6) and an exponent below its range, at the first
// point (Shape1 0.5), or only from 100 degrees on (Shape1 0.55, X 0.05: the
// stop falls in a later block of points, whichever thread sums it). On 1, 4
// and 15 threads the run ends by the stop's own path, status 1, its message
// once on the screen and once in the listing, the first point's value
// named; the listing is the one-thread run's but for its clock lines.
TEST(RunThreadCount, AStopInsideThePointSweepEndsTheRunOnceOnAnyThreadCount) {
  struct Case {
    std::string name, shape1, x, value;
  };
  const Case cases[] = {
      {"first_point", "0.50000", "0.000000", "0.50000"},
      {"later_block", "0.55000", "0.050000", "0.59942"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pcr = replace_once(example("nacl.pcr"), "   0   5    0      0      0", "   0   6    0      0      0");
    pcr = replace_once(pcr, "  1.0000       0.50000   0.00000", "  1.0000       " + c.shape1 + "   0.00000");
    pcr =
        replace_once(pcr, "   0.020000  -0.010000   0.005000   0.000000", "   0.020000  -0.010000   0.005000   " + c.x);
    std::string first_listing;
    for (const int threads : {1, 4, 15}) {
      SCOPED_TRACE(threads);
      std::string screen;
      const Job job{"pearson_stop_" + c.name, "nacl", "nacl.dat", pcr, example("nacl.dat")};
      const fs::path dir = run(job, threads, 1, &screen);
      EXPECT_EQ(occurrences(screen, " =>  Pearson VII M-value unacceptable!"), 1) << screen;
      const std::string listing = klvr_test::read_file((dir / "nacl.out").string());
      EXPECT_EQ(occurrences(listing, " => Unacceptable M value in calculating Pearson VII function     " + c.value), 1)
          << listing.substr(listing.size() > 3000 ? listing.size() - 3000 : 0);
      EXPECT_EQ(occurrences(listing, "Unacceptable M value"), 1);
      if (threads == 1) first_listing = without_clock(listing);
      else
        EXPECT_EQ(without_clock(listing), first_listing);
    }
  }
}

}  // namespace

namespace {

// A pattern whose reflections outnumber the derivative ring (MaxOVERL)
// widens the ring where the dimensions leave room (MaxPARAM x MaxOVERL
// floats hold more rows of the refined parameters) and is otherwise swept
// in stretches of blocks of points, each stretch's reflections prepared
// before its points: the bundled example with MaxOVERL 6 (its windows reach
// at most 3 reflections) and the time-of-flight example with MaxOVERL 36
// (34 at most, 43 in all), each with MaxPARAM its refined parameters (no
// room: stretches) and 500 (a ring of every reflection), give the profile,
// reflection and control files of the sweep in one stretch, on 1 and 4
// threads; and every file of such a run is the same on 4 threads as on 1.
TEST(RunThreadCount, ASweepInStretchesGivesTheFilesOfOneStretch) {
  struct Case {
    Job job;
    int ring, params;
  };
  const Job cw{"stretch_cw", "nacl", "nacl.dat", example("nacl.pcr"), example("nacl.dat")};
  const Job tof{"stretch_tof", "caf2_tof", "caf2_tof.dat", tof_example("caf2_tof.pcr"), tof_example("caf2_tof.dat")};
  const Case cases[] = {{cw, 6, 9}, {cw, 6, 500}, {tof, 36, 3}, {tof, 36, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job.name + " MaxPARAM " + std::to_string(c.params));
    const fs::path whole = run(c.job, 1);
    Job stretched = c.job;
    stretched.name += "_ring_" + std::to_string(c.params);
    stretched.dimensions = "MaxPOINT=70000\nMaxREFLX=20000\nMaxPARAM=" + std::to_string(c.params) +
                           "\nMaxOVERL=" + std::to_string(c.ring) + "\n";
    fs::path first;
    for (const int threads : {1, 4}) {
      const fs::path other = run(stretched, threads);
      // Every file of the run the same on 4 threads as on 1 (the listing
      // and the summary but for their clock lines).
      if (threads == 1) first = other;
      else
        expect_same_files(first, other);
      EXPECT_NE(klvr_test::read_file((other / (c.job.code + ".out")).string())
                    .find("    MaxOVERL=" + rt_width(c.ring)),
                std::string::npos);
      for (const std::string ext : {".prf", ".pcr", ".hkl"})
        EXPECT_EQ(klvr_test::read_file((whole / (c.job.code + ext)).string()),
                  klvr_test::read_file((other / (c.job.code + ext)).string()))
            << ext << " " << threads;
    }
  }
}

// The time-of-flight example as a P 1 cell (a = 13.46 A, 12 atoms, Wdt 4:
// 27,929 reflections, windows of up to 11,492 of them; scale and
// background refined), refused with the
// standard MaxOVERL and the value to raise it to named, then run at that
// value (its ring widened to every reflection), at that value with MaxPARAM
// its 3 refined parameters (no room to widen: a sweep of stretches of a
// few blocks each) and at 30,000 (one stretch), on 1 and 8 threads: the
// profile, reflection, control and summary files are the same in all six
// runs, and every file the same on 8 threads as on 1 at each ring; at the
// least ring widened every file is the same on 2, 7, 15 and 16 threads
// too (runs of blocks of points cut by their profile values, the first
// points' windows holding thousands of reflections each, and the blocks
// of reflection quantities handed out out of order).
TEST(RunThreadCount, APatternOfNearlyTheRingsReflectionsGivesTheSameFilesOnAnyRing) {
  const std::string pcr =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/caf2_p1_tof.pcr"));
  const auto dimensions = [](int params, int ring) {
    return "MaxPOINT=70000\nMaxREFLX=40000\nMaxPARAM=" + std::to_string(params) + "\nMaxOVERL=" +
           std::to_string(ring) + "\n";
  };
  Job job{"p1_tof", "caf2p1", "caf2_tof.dat", pcr, tof_example("caf2_tof.dat"), false, dimensions(500, 4096)};
  std::string screen;
  run(job, 1, 1, &screen);
  const std::string named = " => Raise MaxOVERL in tessaro.dim to at least ";
  const std::size_t at = screen.find(named);
  ASSERT_NE(at, std::string::npos) << screen;
  const int least = std::stoi(screen.substr(at + named.size()));
  EXPECT_EQ(least, 11492);
  std::string reference;
  const std::pair<int, int> rings[] = {{500, least}, {3, least}, {500, 30000}};
  for (const auto& [params, ring] : rings) {
    SCOPED_TRACE("MaxPARAM " + std::to_string(params) + " MaxOVERL " + std::to_string(ring));
    job.name = "p1_tof_" + std::to_string(params) + "_" + std::to_string(ring);
    job.dimensions = dimensions(params, ring);
    const fs::path one = run(job, 1), eight = run(job, 8);
    expect_same_files(one, eight);
    if (params == 500 && ring == least)
      for (const int threads : {2, 7, 15, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        expect_same_files(one, run(job, threads));
      }
    std::string files;
    for (const std::string ext : {".prf", ".pcr", ".hkl"}) files += klvr_test::read_file((one / (job.code + ext)).string());
    files += without_clock(klvr_test::read_file((one / (job.code + ".sum")).string()));
    ASSERT_NE(files.find("27929"), std::string::npos);
    // (compared whole: a difference of these megabytes is not listed)
    if (reference.empty()) reference = files;
    else
      EXPECT_TRUE(files == reference);
  }
}

}  // namespace

namespace {

// The energy-dispersive job: the CaF2 X-ray fixture (18 reflections, 10 to
// 90 keV) refined in 3 cycles (background, scale and cell) against peaks
// at its reflections' energies on its background.
Job energy_dispersive_job() {
  std::string pcr =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr"));
  // A refinement (Job 0) of the background, the scale and the cell.
  const std::pair<const char*, const char*> edits[] = {
      {"   2   5   0   0   2   0   0   0   0   0   2", "   0   5   0   0   2   0   0   0   0   0   2"},
      {"caf2_x_ed.dat", "caf2_ed.dat"},
      {"       0    !Number of refined parameters", "       3    !Number of refined parameters"},
      {"!NCY  Eps  R_at  R_an  R_pr  R_gl\n  1", "!NCY  Eps  R_at  R_an  R_pr  R_gl\n  3"},
      {"      30.000      10.000       0.000       0.000\n        0.00",
       "      30.000      10.000       0.000       0.000\n       11.00"},
      {"   0.00000       0\n     0.00000", "   0.00000       0\n    21.00000"},
      {"90.000000  90.000000  90.000000\n    0.00000    0.00000    0.00000",
       "90.000000  90.000000  90.000000\n   31.00000   31.00000   31.00000"},
  };
  for (const auto& [from, to] : edits) pcr = replace_once(pcr, from, to);
  // Energies 0.02 + 71.128 s + 0.05 s^2 of the face-centred reflections of
  // a = 5.463, full widths from U, V and W.
  std::vector<double> peaks;
  for (int h = 1; h < 12; ++h)
    for (int k = 0; k <= h; ++k)
      for (int l = 0; l <= k; ++l) {
        if (h % 2 != k % 2 || k % 2 != l % 2) continue;
        const double s = std::sqrt(h * h + k * k + l * l) / 5.463, e = 0.02 + 71.128 * s + 0.05 * s * s;
        if (e > 10.0 && e < 90.0) peaks.push_back(e);
      }
  std::string dat = "CaF2, energy-dispersive counts\n   10.0000    0.0200    90.0000\n";
  for (int i = 0; i <= 4000; ++i) {
    const double e = 10.0 + 0.02 * i, t = (e - 50.0) / 50.0;
    double y = 300.0 - 50.0 * t + 30.0 * t * t;
    for (const double q : peaks) {
      const double f = std::sqrt(2e-5 * q * q + 0.001 * q + 0.02);
      y += 3000.0 * std::exp(-4.0 * std::log(2.0) * ((e - q) / f) * ((e - q) / f)) * std::exp(-0.0002 * q * q);
    }
    const std::string v = std::to_string(static_cast<int>(y));
    dat += std::string(8 - v.size(), ' ') + v + (i % 10 == 9 || i == 4000 ? "\n" : "");
  }
  return {"ed_blocks", "caf2_ed", "caf2_ed.dat", pcr, dat};
}

// The reflection quantities of time-of-flight and energy-dispersive
// patterns run in blocks of reflections on the threads: the bundled
// time-of-flight example (43 reflections), the same with Sig-2 -30 (the
// Gaussian widths of the longer d fixed, the listing's "Fixing to HG" lines
// handed to the calling thread in reflection order) and the
// energy-dispersive job. Every file of the run is the same on 4 and 15
// threads as on 1 (the listing and the summary but for their clock lines).
TEST(RunThreadCount, TimeOfFlightAndEnergyDispersiveQuantitiesOnTheThreadsKeepEveryFile) {
  const Job tof{"tof_blocks", "caf2_tof", "caf2_tof.dat", tof_example("caf2_tof.pcr"), tof_example("caf2_tof.dat")};
  Job fixed = tof;
  fixed.name = "tof_fixed_widths";
  fixed.pcr = replace_once(fixed.pcr, "      2.000     20.000      1.000", "    -30.000     20.000      1.000");
  struct Case {
    Job job;
    std::string line;  // a line the listing is to hold (none: empty)
  };
  const Case cases[] = {
      {tof, ""},
      {fixed, " => Square of Gaussian-FWHM <0 :  -0.591 for phase no.    1 at TOF:     5179.8105 Fixing to HG=1.0e-10"},
      {energy_dispersive_job(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job.name);
    const fs::path one = run(c.job, 1);
    const std::string out = klvr_test::read_file((one / (c.job.code + ".out")).string());
    ASSERT_NE(out.find(" => Run finished at: "), std::string::npos) << out.substr(0, 3000);
    ASSERT_NE(out.find(" => Global user-weigthed Chi2 (Bragg contrib.)"), std::string::npos);
    if (!c.line.empty()) EXPECT_NE(out.find(c.line), std::string::npos);
    for (const int threads : {4, 15}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      expect_same_files(one, run(c.job, threads));
    }
  }
}

}  // namespace

namespace {

// A stop of the time-of-flight quantities: the example with alph0 -0.1
// (alpha = alph0 + alph1 / d falls to zero at d = 2), whose first
// reflection without a rise constant is (2 0 0); the set-up's check of
// every reflection's constants meets it before the blocks of the first
// cycle. On 1, 4 and 15 threads the run ends by the stop, status 1, its
// message once on the screen and once in the listing, the listing the
// one-thread run's but for its clock lines.
TEST(RunThreadCount, AStopInTheTimeOfFlightQuantitiesEndsTheRunOnceOnAnyThreadCount) {
  const std::string pcr = replace_once(tof_example("caf2_tof.pcr"),
                                       "    0.000000    0.000000    0.000000    0.030000    0.200000    0.005000",
                                       "    0.000000    0.000000   -0.100000    0.030000    0.200000    0.005000");
  const Job job{"tof_stop", "caf2_tof", "caf2_tof.dat", pcr, tof_example("caf2_tof.dat")};
  std::string first_listing;
  for (const int threads : {1, 4, 15}) {
    SCOPED_TRACE(threads);
    std::string screen;
    const fs::path dir = run(job, threads, 1, &screen);
    EXPECT_EQ(occurrences(screen, " =>  The rise or decay constant of reflection   2   0   0 of phase  1 is not above"),
              1)
        << screen;
    const std::string listing = klvr_test::read_file((dir / "caf2_tof.out").string());
    EXPECT_EQ(occurrences(listing, " => Rise and decay constants of the peak (alpha, beta): -2.6740E-02  3.0090E-02"
                                   " for phase no.    1, reflection   2   0   0 at TOF:    16380.0000"),
              1);
    EXPECT_EQ(occurrences(listing, "Rise and decay constants"), 1);
    if (threads == 1) first_listing = without_clock(listing);
    else
      EXPECT_EQ(without_clock(listing), first_listing);
  }
}

}  // namespace
