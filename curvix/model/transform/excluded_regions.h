// The excluded regions of the profiles in the store: a region added to
// chosen profiles, one region or all regions of a profile removed, and the
// entries of the administration tree (the dialogs that ask are the
// screens', screens/transform/excluded_regions.h).
#pragma once

#include <string>
#include <vector>

namespace crv {

// What adding a region did: failed with its message, else the profiles
// that had no room left (each the screen tells of); the others got it.
struct Excl_Add_Outcome {
  bool failed = true;
  std::string message;
  std::vector<int> full;
};
// The region lower .. upper appended to every profile of ticked (slots
// from 1) that has room. Refused, nothing changed, when lower is not below
// upper (or either is not a number) or no profile is ticked.
Excl_Add_Outcome add_excluded_region(float lower, float upper, const std::vector<int>& ticked);

// Region k (from 1) of profile p removed, those after it moved down and the
// freed entry zeroed; false (nothing changed) for a region or profile that
// is not there.
bool remove_excluded_region(int p, int k);
// Every region of profile p, or of every profile, removed.
void clear_excluded_regions(int p);
void clear_all_excluded_regions();

// The label of region k in the tree: "(k) lower /upper", the number as
// wide as it needs, the limits f12.4 trimmed.
std::string excl_region_label(int k, float lower, float upper);

// The administration tree: a node per profile (its file name) with a child
// per region, or one child "No excluded regions" (region 0).
struct Excl_Tree_Entry {
  int region = 0;
  std::string text;
};
struct Excl_Tree_Node {
  int profile = 0;
  std::string text;
  std::vector<Excl_Tree_Entry> children;
};
std::vector<Excl_Tree_Node> excluded_region_tree();

}  // namespace crv
