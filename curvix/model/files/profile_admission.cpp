// A profile read into the store: the next slot taken, the profile checked,
// its record filled and admitted into the x space, its file heading the
// recent files.
#include <string>
#include <string_view>

#include "curvix/model/files/io_files.h"
#include "curvix/model/state/hooks.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/xspace/xspace.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

}  // namespace

// The list holds a name once. A known name changes places with the head, while a new one pushes
// the others down and the last drops out: with A, B, C at the top, adding C gives C, B, A and
// adding D gives D, A, B, C.
void add_recent_file(std::string_view name) {
  // Cut to the stored width before the comparison, so that an overlong name still matches its own
  // entry.
  const std::string entry = rt::ftext(200, rt::trim(name));
  const std::string_view key = rt::trim(entry);
  int k = 0;
  for (int i = 1; i <= n_recent_files; ++i)
    if (rt::trim(recentfiles(i)) == key) k = i;
  if (k == 1) return;
  if (k >= 2) {
    recentfiles(k) = recentfiles(1);
  } else {
    // Runs from the end down, so each entry is copied before it is overwritten.
    for (int i = n_recent_files; i >= 2; --i) recentfiles(i) = recentfiles(i - 1);
  }
  recentfiles(1) = entry;
}

void release_unused_arrays(Diffraction_Pattern& pat) {
  klvr_pattern_files::release_pattern_arrays(pat, nperfiles <= 5 ? "RIETV" : "DATAS");
}

// Counts the slot before it holds a valid profile. admit_new_profile works on this last slot, so
// it must follow, and it gives the slot back on refusal.
bool take_profile_slot() {
  if (nperfiles + 1 > max_profiles) {
    show_error("The maximum number of profiles has been attained!");
    return false;
  }
  ++nperfiles;
  clear_diffraction_pattern(profiles(nperfiles));
  clear_profile_info(profiles_info(nperfiles));
  return true;
}

bool admit_new_profile(const New_Profile& np) {
  const int n = nperfiles;
  Diffraction_Pattern& p = profiles(n);
  Profile_Info& info = profiles_info(n);
  std::string failure;
  // The order matters: a read failure hides the later checks, and x is indexed only once npts is
  // at least 1 and within the array's size. The negated comparisons refuse NaN limits too.
  if (!np.read_failure.empty()) {
    failure = "ERROR in file: " + np.shown + "\r" + np.read_failure;
  } else if (!(p.xmin < p.xmax)) {
    failure = "ERROR Opening file: " + np.shown + "\rxmin value >= xmax value";
  } else if (p.npts < 1) {
    failure = std::string(np.in_file ? "ERROR in file: " : "ERROR Opening file: ") + np.shown + "\rnpts<1";
  } else if (p.x.size() < p.npts || !(p.x(1) < p.x(p.npts))) {
    failure = "ERROR Opening file: " + np.shown + "\rx(1)>=x(npts)";
  }
  if (failure.empty()) {
    // Only a longer x array gets here, as a shorter one was refused above.
    if (p.npts != p.x.size()) resize_pattern_arrays(p);
    clear_profile_info(info);
    info.filename = np.filename;
    info.pathname = np.pathname;
    info.prof_type = "DATA";
    info.format_name = np.format_word;
    bool error = true;
    std::string message = rt::ftext(200);
    setup_profile_xspace(p, info, error, message);
    if (error) failure = trimmed(message);
  }
  // Refusals by the checks and by the x space set-up both end here; n still names the slot after
  // the count drops.
  if (!failure.empty()) {
    show_error(failure);
    clear_diffraction_pattern(p);
    clear_profile_info(info);
    --nperfiles;
    return false;
  }
  add_recent_file(np.recent);
  if (hooks.recent_files_changed) hooks.recent_files_changed();
  return true;
}

}  // namespace crv
