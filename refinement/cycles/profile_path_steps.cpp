// The reflection steps the fast and the pseudo-Voigt profile paths share
// (see profile_path_steps.h).
#include "refinement/cycles/profile_path_steps.h"

#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

// Carries out the reflection steps common to both profile paths, from the angles to the finished
// derivative row. The start fills the Path_Reflection that the other functions read, the intensity
// step settles c, and the row functions multiply that c by geometric factors. The position rows
// come last because they also store the row.
bool start_path_reflection(int k, int p, bool satellites, Path_Reflection& pr) {
  Reflection_Start& r = pr.r;
  if (!start_reflection(k, p, {Cross_Terms::q23_first, satellites}, r)) return false;
  pr.lambda = r.w == 2 ? pattern_control.lambda2(p) : pattern_control.lambda1(p);
  pr.sin2 = 0.25f * pr.lambda * pr.lambda * r.s2;
  if (pr.sin2 > 1.0f) return false;
  pr.a = cw_angles(pr.sin2, r.slot);
  pr.su = r.w == 2 && lambda2_uvw(p) ? 43 : 3;
  return true;
}

bool path_intensity(const Path_Reflection& pr, int k, int p, float& c) {
  const Reflection_Start& r = pr.r;
  // FF is stored before the correction, because the point sum multiplies it by CORR itself.
  ff(k, p) = c;
  preferred_orientation_cw(p, r.w, k, r.phase, r.s2, 0.25f * r.s2, r.x, r.mq, std::sqrt(pr.sin2), c,
                           r.n_refined != 0 ? 1 : 0);
  return r.n_refined != 0;
}

float path_cell_rows(const Path_Reflection& pr, float c) {
  const rt::Vec3<float>& x = pr.r.x;
  const cycle_rows::Row& row = pr.r.row;
  // With lambda = 2 and sin2 = 0.5 this gives 229.18 c, twice the slope of 2theta in degrees; the
  // code 5 rule takes half of it.
  const float pf = 0.25f * pr.lambda * pr.lambda * 114.59155f * c / (std::sqrt(pr.sin2) * pr.a.costh);
  row.slot(6, pf * x(1) * x(1));
  row.slot(7, pf * x(2) * x(2));
  row.slot(8, pf * x(3) * x(3));
  row.slot(9, pf * x(2) * x(3));
  row.slot(10, pf * x(1) * x(3));
  row.slot(11, pf * x(1) * x(2));
  return pf;
}

void path_width_rows(const Path_Reflection& pr, float c) {
  const cycle_rows::Row& row = pr.r.row;
  const float t = pr.a.t;
  row.slot(pr.su, c * t * t);
  row.slot(pr.su + 1, c * t);
  row.slot(pr.su + 2, c);
  row.slot(34, c / pr.a.cos2);
}

void path_asymmetry_rows(const Path_Reflection& pr, float c) {
  const cycle_rows::Row& row = pr.r.row;
  row.slot(41, c);
  row.slot(42, c);
  // Negative because the asymmetry factor is 1 - psum; the point rules supply fa or fb.
  row.slot(14, -c / pr.a.t);
  row.slot(35, -c / pr.a.t);
  row.slot(36, -c / tann2(pr.r.slot));
  row.slot(37, -c / tann2(pr.r.slot));
}

void path_position_rows(const Path_Reflection& pr, int p, float c) {
  const cycle_rows::Row& row = pr.r.row;
  row.global(1, c);
  row.global(2, c * (reflection_patterns.displacement_model(p) != 0 ? pr.a.cos2t : pr.a.costh));
  row.global(3, c * pr.a.sin2t);
  row.global(9, c * 114.59155f * pr.a.t / pattern_control.lambda1(p));
  // Has to follow the last row entry, since later entries would miss the stored copy.
  cycle_rows::store_reflection_row(pr.r.slot, pr.r.n_refined);
}

}  // namespace tessaro
