// crv_win_qvprf, the Quick View's browsing and the computations of its
// drawing.
#include "curvix/model/quickview/quick_view_browse.h"

#include <algorithm>
#include <cmath>

#include "curvix/model/calc/profile_calculations.h"
#include "curvix/model/files/file_readers.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/xspace/xspace.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string in_folder(const std::string& name) {
  return std::string(rt::trim(quickview.dir)) + std::string(rt::trim(pathsep)) + name;
}

// The file at path read into the state; false when it cannot be read.
bool read_into_view(const std::string& path) {
  Quick_View_State& q = quickview;
  q.path = path;
  bool error = true;
  std::string message = rt::ftext(200);
  read_prf_file(q.path, q.profile, q.info, error, message);
  return !error;
}

}  // namespace

std::vector<std::string> quickview_list_folder(std::string_view dir) {
  Quick_View_State& q = quickview;
  q.dir = std::string(dir.substr(0, 250));
  q.count = 0;
  q.files.clear();
  q.badfiles = " ";
  std::vector<std::string> names;
  for (const rt::ListedFile& f : rt::list_files(in_folder("*.prf")))
    if (!f.directory && names.size() < static_cast<std::size_t>(qv_max_files)) names.push_back(f.name);
  return names;
}

void quickview_scan_file(const std::string& name) {
  Quick_View_State& q = quickview;
  if (!read_into_view(in_folder(name))) {
    q.badfiles = std::string(rt::trim(q.badfiles)) + "\r" + name;
    if (q.badfiles.size() > 250) q.badfiles.resize(250);
  } else {
    ++q.count;
    q.files.push_back(name);
  }
}

void quickview_read_shown() {
  Quick_View_State& q = quickview;
  read_into_view(in_folder(std::string(rt::trim(q.files[static_cast<std::size_t>(q.index - 1)]))));
  const float ymin = q.profile.ymin, ymax = q.profile.ymax;
  q.full = {q.profile.xmin, q.profile.xmax, ymin, ymax, ymin - 0.2f * (ymax - ymin)};
  quickview_full_view();
}

void quickview_step(int step) {
  Quick_View_State& q = quickview;
  q.index = std::clamp(q.index + step, 1, std::max(q.count, 1));
}

void quickview_to_plot(float gx, float gy, float& x, float& y) {
  const auto& d = quickview.drawn;  // xmin, ymin, xmax, ymax
  const float span = qv_frame_hi - qv_frame_lo;
  x = d[0] + (gx - qv_frame_lo) / span * (d[2] - d[0]);
  y = d[1] + (gy - qv_frame_lo) / span * (d[3] - d[1]);
}

void quickview_zoom(float gx0, float gy0, float gx1, float gy1) {
  Quick_View_State& q = quickview;
  float x0, y0, x1, y1;
  quickview_to_plot(gx0, gy0, x0, y0);
  quickview_to_plot(gx1, gy1, x1, y1);
  if (std::abs(x1 - x0) > 0.02f) {
    q.view = {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
  } else {
    q.view = {q.drawn[0], q.drawn[2], q.drawn[1], q.drawn[3]};
  }
}

void quickview_full_view() {
  Quick_View_State& q = quickview;
  q.view = {q.full[0], q.full[1], q.full[4], q.full[3]};
}

std::string quickview_into_xspace() {
  bool error = false;
  std::string message = rt::ftext(200);
  setup_profile_xspace(quickview.profile, quickview.info, error, message);
  return error ? std::string(rt::trim(message)) : std::string();
}

std::string quickview_into_store() {
  const Quick_View_State& q = quickview;
  if (profileprfloaded) {
    copy_diffraction_pattern(q.profile, profiles(profileprfactive));
    copy_profile_info(q.info, profiles_info(profileprfactive));
    return {};
  }
  if (nperfiles >= max_profiles) return full_table_message;
  profileprfloaded = true;
  ++nperfiles;
  copy_diffraction_pattern(q.profile, profiles(nperfiles));
  copy_profile_info(q.info, profiles_info(nperfiles));
  return {};
}

float quickview_offset(const Diffraction_Pattern& p) { return p.ymin - 0.14f * (p.ymax - p.ymin); }

std::vector<Qv_Tick> quickview_ticks(const Profile_Info& info, float offset, float xmin, float xmax, float ymin) {
  std::vector<Qv_Tick> ticks;
  const int nrefl = std::min({info.nrefl, info.refl_pos.size(), info.iphase.size()});
  for (int r = 1; r <= nrefl; ++r) {
    const float x = info.refl_pos(r);
    if (!(xmin < x && x < xmax)) continue;
    const float f = 0.3f + 0.1f * static_cast<float>(info.iphase(r) - 1);
    const float y1 = f * offset;
    if (!(y1 > ymin)) continue;
    float y2 = (f + 0.085f) * offset;
    if (y2 <= ymin) y2 = ymin;
    ticks.push_back({x, y1, y2});
  }
  return ticks;
}

std::vector<std::pair<float, float>> quickview_masked_regions(const Profile_Info& info, float xmin, float xmax) {
  std::vector<std::pair<float, float>> v;
  for (int k = 0; k < std::min(info.nexcl, max_excl_regions); ++k) {
    const float lo = std::max(info.excl_min[static_cast<std::size_t>(k)], xmin);
    const float hi = std::min(info.excl_max[static_cast<std::size_t>(k)], xmax);
    if (lo < hi) v.emplace_back(lo, hi);
  }
  return v;
}

std::pair<std::string, std::string> quickview_axis_titles(std::string_view scat) {
  if (scat == "2theta") return {"2Theta", "Intensity (arb. units)"};
  if (scat == "TOF") return {"TOF (usec)", "Intensity (arb. units)"};
  if (scat == "mono") return {"Intensity (arb. units)", "Fcalc. - Fobs."};
  return {" ", " "};
}

}  // namespace crv
