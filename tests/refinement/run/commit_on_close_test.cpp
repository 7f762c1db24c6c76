// The console program writes its outputs beside their files and renames
// them over the files when they are complete: a normal end leaves no
// temporary behind, and a reader of the viewer file, which the cycles
// rewrite while the run goes on, only ever sees a whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("examples/nacl/" + name));
}

// The example's control file with the viewer file written every cycle
// (Ls2 = 5) instead of once at the end.
std::string control_file_with_viewer_every_cycle() {
  auto lines = klvr_test::split_lines(example("nacl.pcr"));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && lines[i - 1].rfind("!Ipr Ppl Ioc Ls1 Ls2", 0) == 0) {
      const std::size_t k = lines[i].find("   4   0   3");
      EXPECT_NE(k, std::string::npos) << lines[i];
      if (k != std::string::npos) lines[i].replace(k, 4, "   5");
    }
    text += lines[i] + "\n";
  }
  return text;
}

fs::path fresh_folder(const std::string& name, const std::string& control_file) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file((dir / "nacl.pcr").string(), control_file);
  klvr_test::write_file((dir / "nacl.dat").string(), example("nacl.dat"));
  return dir;
}

std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename().string());
  return found;
}

// A viewer file as the program writes it: the header line first, the atoms
// last, every line ended.
bool whole_viewer_file(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  const auto lines = klvr_test::split_lines(text);
  return lines.size() == 7 && lines.front().rfind("!   FILE for", 0) == 0 && lines.back().rfind("ATOM Cl1", 0) == 0;
}

TEST(RunCommitOnClose, ANormalEndLeavesEveryOutputInPlaceAndNoTemporary) {
  const fs::path dir = fresh_folder("normal_end", example("nacl.pcr"));
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  fs::current_path(back);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* name : {"nacl.out", "nacl.sum", "nacl.prf", "nacl1.qvx"})
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(temporaries(dir).empty()) << temporaries(dir).front();
  // The listing ends with the run's last lines, written before the rename.
  EXPECT_NE(klvr_test::read_file((dir / "nacl.out").string()).find(" => Run finished at: "), std::string::npos);
}

TEST(RunCommitOnClose, AReaderOfTheViewerFileNeverSeesItHalfWritten) {
  const fs::path dir = fresh_folder("viewer_every_cycle", control_file_with_viewer_every_cycle());
  const fs::path viewer = dir / "nacl1.qvx";
  // A first run leaves a whole viewer file; the second rewrites it every
  // cycle while this test reads it as fast as it can.
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult first = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  ASSERT_TRUE(whole_viewer_file(klvr_test::read_file(viewer.string())));
  klvr_test::write_file("nacl.pcr", control_file_with_viewer_every_cycle());

  std::atomic<bool> done{false};
  klvr_test::ProcessResult second;
  std::thread run([&] {
    second = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
    done = true;
  });
  long reads = 0, partial = 0;
  std::string partial_text;
  while (!done) {
    const std::string text = klvr_test::read_file(viewer.string());
    ++reads;
    if (!whole_viewer_file(text)) {
      ++partial;
      partial_text = text;
    }
  }
  run.join();
  fs::current_path(back);
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_GT(reads, 0);
  EXPECT_EQ(partial, 0) << "of " << reads << " reads, e.g.:\n" << partial_text;
  EXPECT_TRUE(temporaries(dir).empty());
}

// Two runs of one job in one folder, the second started while the first
// runs (at twenty moments over its length): the second's start-up settling
// removed the live temporaries of the first, which ended "Error writing
// file: nacl.prf". Every run ends with status 0 and the folder holds one
// whole set of files, without temporaries.
TEST(RunCommitOnClose, TwoRunsOfOneJobAtOnceNeverBreakEachOther) {
  const fs::path back = fs::current_path();
  const fs::path single = fresh_folder("single_run", example("nacl.pcr"));
  fs::current_path(single);
  const auto start = std::chrono::steady_clock::now();
  const klvr_test::ProcessResult alone = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  const auto length = std::chrono::steady_clock::now() - start;
  fs::current_path(back);
  ASSERT_EQ(alone.status, 0) << alone.out << alone.err;
  std::vector<std::string> set;
  for (const auto& e : fs::directory_iterator(single)) set.push_back(e.path().filename().string());
  std::sort(set.begin(), set.end());

  const fs::path dir = fresh_folder("two_runs", example("nacl.pcr"));
  fs::current_path(dir);
  for (int pair = 0; pair < 20; ++pair) {
    SCOPED_TRACE(pair);
    klvr_test::ProcessResult first, second;
    std::thread one([&] { first = klvr_test::run_process(KLVR_TESSARUN, {"nacl"}); });
    std::this_thread::sleep_for(length * pair / 20);
    second = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
    one.join();
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, set);
    EXPECT_NE(klvr_test::read_file((dir / "nacl.out").string()).find(" => Run finished at: "), std::string::npos);
  }
  fs::current_path(back);
}

}  // namespace
