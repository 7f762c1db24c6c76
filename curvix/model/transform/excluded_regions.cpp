// The excluded regions of the profiles: adding, removing and the tree's
// entries.
#include "curvix/model/transform/excluded_regions.h"

#include <algorithm>
#include <cstddef>

#include "curvix/model/state/profile_records.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// Regions count from 1 and std::array from 0, so region 1 is at index 0. k must be at least 1, as
// 0 would wrap to a huge index.
std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

}  // namespace

Excl_Add_Outcome add_excluded_region(float lower, float upper, const std::vector<int>& ticked) {
  Excl_Add_Outcome out;
  // The negated test also refuses a NaN limit, which a plain lower >= upper would let through.
  if (!(lower < upper)) {
    out.message = "ERROR: minimal X value >= maximal X value";
    return out;
  }
  if (ticked.empty()) {
    out.message = "ERROR: No profile selected to add excluded region";
    return out;
  }
  for (int p : ticked) {
    if (p < 1 || p > nperfiles) continue;
    Profile_Info& info = profiles_info(p);
    // A full profile is listed in out.full and does not keep the others from receiving the region.
    if (info.nexcl >= max_excl_regions) {
      out.full.push_back(p);
      continue;
    }
    // Counting first makes nexcl the number of the new region. Duplicates and overlaps with
    // earlier regions are not looked for.
    ++info.nexcl;
    info.excl_min[at(info.nexcl)] = lower;
    info.excl_max[at(info.nexcl)] = upper;
  }
  // Also reached when every ticked profile was full, so success alone does not mean that a region
  // was stored.
  out.failed = false;
  return out;
}

bool remove_excluded_region(int p, int k) {
  if (p < 1 || p > nperfiles) return false;
  Profile_Info& info = profiles_info(p);
  if (k < 1 || k > std::min(info.nexcl, max_excl_regions)) return false;
  // Removing region 2 of 4 copies 3 into 2 and 4 into 3. The old slot 4 is then zeroed before the
  // count drops to 3, because the index still uses the old count.
  for (int j = k; j < info.nexcl; ++j) {
    info.excl_min[at(j)] = info.excl_min[at(j + 1)];
    info.excl_max[at(j)] = info.excl_max[at(j + 1)];
  }
  info.excl_min[at(info.nexcl)] = 0.0f;
  info.excl_max[at(info.nexcl)] = 0.0f;
  --info.nexcl;
  return true;
}

void clear_excluded_regions(int p) {
  if (p < 1 || p > nperfiles) return;
  Profile_Info& info = profiles_info(p);
  info.nexcl = 0;
  info.excl_min.fill(0.0f);
  info.excl_max.fill(0.0f);
}

void clear_all_excluded_regions() {
  for (int p = 1; p <= nperfiles; ++p) clear_excluded_regions(p);
}

std::string excl_region_label(int k, float lower, float upper) {
  return "(" + std::to_string(k) + ") " + trimmed(rt::fmt("(f12.4)", lower)) + " /" +
         trimmed(rt::fmt("(f12.4)", upper));
}

std::vector<Excl_Tree_Node> excluded_region_tree() {
  std::vector<Excl_Tree_Node> tree;
  for (int p = 1; p <= nperfiles; ++p) {
    const Profile_Info& info = profiles_info(p);
    Excl_Tree_Node node{p, trimmed(info.filename.view()), {}};
    const int n = std::clamp(info.nexcl, 0, max_excl_regions);
    // Number 0 marks the placeholder; remove_excluded_region refuses it, as real regions start at
    // 1.
    if (n < 1) node.children.push_back({0, "No excluded regions"});
    for (int k = 1; k <= n; ++k) node.children.push_back({k, excl_region_label(k, info.excl_min[at(k)], info.excl_max[at(k)])});
    tree.push_back(std::move(node));
  }
  return tree;
}

}  // namespace crv
