// Fuzz driver of the readers of reflection lists: the first byte chooses
// the reader (reflection file, integrated-intensity file, Laue data file),
// the file kind (Irf 1, 2, -2, 3, -3; Irf -4 or 4 for the others), whether
// the phase is magnetic, its number of propagation vectors (0 .. 2) and the
// second wavelength or the multiphase option; the rest is the file. A small
// cubic phase, MaxREFLX 64. A stop of the run is an accepted outcome.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;

// Turns each input into one file on disk and has one of three readers load it into a freshly set
// phase 1. The entry point prepares the process once, lets set_phase decode the first byte into
// global state, writes the remaining bytes as records to the file that state names, and calls the
// matching reader. The three callbacks here return zero broadening and are hooked in by set_phase,
// after its reset.
void zero_term(int, int, float, float, float, int, float& r, float) { r = 0.0f; }
void zero_model(int, int, int, float, float, float, int, float& r, float) { r = 0.0f; }
void zero_size(int, int, int, float, float, float, int, float, float& r, float) { r = 0.0f; }

// The run code: the integrated-intensity file of phase 1 is <code>1.int.
const std::string& run_code() {
  // The process number keeps fuzzers running side by side from overwriting each other's files; the
  // static holds one name for the whole run.
  static const std::string code = "/tmp/fuzz_reflection_files_" + std::to_string(getpid()) + "_";
  return code;
}
const std::string& file_name() {
  static const std::string name = run_code() + "h.hkl";
  return name;
}
const std::string& int_name() {
  static const std::string name = run_code() + "1.int";
  return name;
}
const std::string& laue_name() {
  static const std::string name = run_code() + "laue.dat";
  return name;
}

enum class Reader { hkl, intensity, laue };

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  // Turns a stop of the program into an exception, which the entry point catches so that the
  // process goes on to the next input.
  rt::throw_on_stop();
  init_global_state();
  run_dimensions.npatt = 1;
  // The dimensions must be set before the arrays are allocated below, since they give the sizes.
  run_dimensions.maxreflx = 64;
  run_dimensions.maxpoint = 64;
  run_dimensions.maxparam = 8;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  Sink_Bodies quiet;
  quiet.message_line = [](std::string_view) {};
  quiet.value_line = [](std::string_view, std::int32_t, float, std::int32_t) {};
  quiet.stop_warning = [](std::string_view, std::int32_t) {};
  install_sink_bodies(quiet);
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::scratch;
  rt::open_unit(7, "", opt);
}

// Splits the byte into a reader (remainder by 3) and a selector (quotient, at most 85) whose bits
// are shared between settings. Byte 100 gives the intensity reader and selector 33: irf -4,
// lambda2 1.52 with multiphase on, jbt 0, two propagation vectors and job_phase 2.
Reader set_phase(int byte) {
  const auto reader = static_cast<Reader>(byte % 3);
  const int selector = byte / 3;
  reset_reflection_state();
  reflection_hooks.strain_broadening_laue = zero_term;
  reflection_hooks.strain_broadening_model = zero_model;
  reflection_hooks.size_broadening = zero_size;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(4.0f, 4.0f, 4.0f), rt::Vec3<float>(90.0f, 90.0f, 90.0f),
                                         phase_cells(1));
  klvr_crystallographic_symmetry::set_spacegroup("P m -3 m", phase_space_groups(1));
  auto& pc = pattern_control;
  pc.uni(1) = 0;
  pc.job(1) = 1;
  pc.lambda1(1) = 1.5f;
  pc.lambda2(1) = (selector & 32) ? 1.52f : 0.0f;
  pc.thmin(1) = 5.0f;
  pc.step(1) = 0.1f;
  pc.thmax(1) = 150.0f;
  pc.wdt(1) = 4.0f;
  static constexpr int kinds[5] = {1, 2, -2, 3, -3};
  // For the reflection file, values 5 to 7 of the low three bits wrap round to the kinds 1, 2 and
  // -2.
  phase_control.irf(1)(1) = reader == Reader::hkl ? kinds[(selector & 7) % 5] : ((selector & 1) ? -4 : 4);
  phase_control.jbt(1) = (selector & 8) ? 1 : ((selector & 64) ? 2 : 0);
  // Two bits can give 3, which the modulo folds back to 0 to stay within two vectors.
  phase_control.nvk(1) = ((selector >> 4) & 3) % 3;
  phase_control.job_phase(1)(1) = (selector & 2) ? 0 : ((selector & 4) ? -1 : 2);
  run_identity.file_code = rt::ftext(512, run_code());
  pattern_blocks.laue_sets(1) = 1;
  pattern_blocks.laue_intensity_files(1) = {rt::FixedText<80>(laue_name())};
  pattern_blocks.lambda_min(1) = 0.5f;
  pattern_blocks.lambda_max(1) = 3.0f;
  pattern_blocks.multiphase(1) = (selector & 32) != 0;
  phase_control.sol(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  propagation_vectors.value(3, 2, 1) = 0.25f;
  phase_state.npr(1)(1) = 5;
  rt::assign(phase_state.hkl_file[0](1), file_name());
  return reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  set_up_once();
  const Reader reader = set_phase(data[0]);
  const std::string& target =
      reader == Reader::hkl ? file_name() : (reader == Reader::intensity ? int_name() : laue_name());
  {
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    if (rt::open_unit(16, target, opt) != 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t start = 0;
    // Splits at line feeds, keeping empty lines inside the text but writing no extra record after
    // a final line feed: "a\n" gives one record, "a\n\n" gives two, and empty text gives none.
    while (start <= text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::string rec = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (end == std::string::npos && rec.empty()) break;
      rt::write_record(16, rec);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // Closed before the read, because the reader finds the file by its name and not through this
    // unit.
    rt::close_unit(16);
  }
  try {
    if (reader == Reader::hkl) read_reflection_file(1, 64, 1);
    else if (reader == Reader::intensity)
      read_intensity_file(1, 1);
    else
      read_laue_intensities(1, 1);
  } catch (const rt::ProgramStopped&) {
    // A stop can leave a reader before it closes its file, so unit 15 is released here for the
    // next input.
    rt::close_unit(15);
  }
  return 0;
}
