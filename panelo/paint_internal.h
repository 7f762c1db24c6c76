// Small helpers shared by the sources of the paint contexts.
#pragma once

#include "panelo/autopaint.h"
#include "panelo/paint.h"

namespace panelo {

// a x b / c rounded to the nearest whole number (the platform's MulDiv).
inline int mul_div(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

// Whether the context has pixels to draw on (a measuring context has none).
inline bool drawable(const userpaint& ups) { return ups.dc && ups.target != measuring_target; }

// Records a drawing call with its arguments; true when the context only
// records (the caller returns).
template <class Args>
bool recorded(userpaint& ups, Recorded op, Args& args, bool outputs, int* stat) {
  return record_call(ups, op, args, [](ApArgs& v, Args& a) { fields(v, a); }, outputs, stat);
}

}  // namespace panelo
