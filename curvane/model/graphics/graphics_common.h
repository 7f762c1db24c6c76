// What the PostScript and HPGL exports share: a point's filter (excluded
// regions, the near-zero points of a Jana profile), the graduation values
// with their label decimals, the pattern of the reflection labels with the
// height each label stands at, and the merged reflections of one label.
#pragma once

#include <string>
#include <vector>

namespace curvane {

// Point i of pattern n is left out of the curves.
bool point_left_out(int i, int n);

// The graduations of X (axis 1) or Y: their values and the decimals the
// labels share (at most 4 for X, 8 for Y), and a value's label.
struct export_graduations_t {
  std::vector<float> values;
  int decimals = 0;
};
export_graduations_t export_graduations(int axis);
// The offset of graduation k from the frame's left (bottom) edge for a
// frame of the given length.
float graduation_offset(int axis, int k, float value, float length);

// The pattern whose points are the reflections labelled; 0 for none.
int reflection_pattern();
// The data height a label of reflection i (at x) stands at.
float reflection_height(int i, int r, float x);
// The label of reflection i of pattern r and the count of the following
// reflections merged into it (same position), with the position text and
// the k-vector suffix for the profiles that have one.
struct reflection_label_t {
  std::string text;
  int merged = 0;
};
reflection_label_t reflection_label(int i, int r, float lambda, bool all_merged);

}  // namespace curvane
