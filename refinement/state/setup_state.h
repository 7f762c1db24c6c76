// State of the run set-up's sequence and pattern stages: the tables it
// loaded, the files it opened, the per-pattern flags it sets for the cycles
// and the shared text buffers of the listing. Pattern p at [p - 1].
//
// Fields that belong to other blocks and are kept here until those blocks
// hold them:
//   xray_flag, background_from_file: per-pattern flags read by the cycles
//     (the pattern block of the control-file reader may take them over);
//   corrections_count: the number of correction pairs of a pattern (the
//     correction table itself is pattern_control.corr_x / corr_y; its
//     reader in the control-file module does not count them);
//   displacement_components: whether the displacement of a pattern is
//     given as perpendicular and parallel components (to be filled by the
//     control-file reader; false until then);
//   x_min, x_max: the abscissa limits of a pattern (the range stage fills
//     them; the background set-up takes the data's limits until then);
//   temperature_requested: the data reader's request for the sample
//     temperature (to be set by the pattern reader).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

struct Setup_State {
  bool tables_loaded = false;
  bool numerical_profile_read = false;
  bool symmetry_file_open = false;
  bool run_record_file_open = false;
  // 132-character line with the job kind of the last pattern (the
  // space-group listing reuses it for its stop text).
  std::string job_kind_line = rt::ftext(132);
  std::string phase_text_line = rt::ftext(80);
  std::string work_line = rt::ftext(132);
  Per_Pattern<bool> xray_flag{};
  Per_Pattern<bool> background_from_file{};
  Per_Pattern<std::int32_t> corrections_count{};
  Per_Pattern<std::string> corrections_file{};  // name of the file read
  Per_Pattern<bool> displacement_components{};
  Per_Pattern<float> x_min{}, x_max{};
  Per_Pattern<bool> temperature_requested{};
  // Additional background profiles: value k of profile j of pattern p at
  // profile_at(k, j, p); sized at the first pattern that has profiles.
  std::vector<float> profiles;
  std::int32_t profile_points = 0, profile_count = 0;
  float& profile_at(int k, int j, int p) {
    return profiles[static_cast<std::size_t>(k - 1) +
                    static_cast<std::size_t>(profile_points) *
                        (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(profile_count) * (p - 1))];
  }
};

inline Setup_State setup_state;

// Back to the starting state (called by init_global_state).
inline void reset_setup_state() { setup_state = Setup_State{}; }

}  // namespace tessaro
