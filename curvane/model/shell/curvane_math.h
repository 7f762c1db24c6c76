// math: Curvane's numerical helpers on tabulated single-precision
// functions indexed from 1: the cubic spline with its end slopes fixed to
// the end secants (second-derivative table, evaluation, first derivative),
// the six-neighbour smoothing filter and the ascending sort that carries
// companion arrays. A table too short for a routine (fewer than two
// points for the spline, six for the filter) is left as it is and the
// routine answers false (or no value).
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/array.h"

namespace curvane {

// The second derivatives y2(1..n) of the spline through (x, y); false
// (y2 untouched) for n < 2, and false with y2 all 0 (the straight lines
// between the knots) when x does not increase strictly or a value is not
// finite: such knots have no spline.
bool derivee_seconde(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<float> y2);
// The spline at u; none for n < 2 or when the interval holding u is not
// wider than 1e-6. Outside x(1)..x(n) the end interval's cubic goes on.
std::optional<float> splint(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<const float> y2,
                            float u);
std::optional<float> interpolation_cubic_spline(rt::View1<const float> x, rt::View1<const float> y, int n, float u);
// dy(i): the spline's difference over the width of the interval at x(i)
// (the last one for i = n), centred on x(i); false for n < 2.
bool derivee_premiere(rt::View1<const float> x, rt::View1<const float> y, int n, rt::View1<const float> y2,
                      rt::View1<float> dy);
// The passes of the filter 1, 5, 10, 0, 10, 5, 1 / 32 (shortened near the
// ends) on y(1..n) in place; false (y untouched) for n < 6.
bool smoothing_proc(rt::View1<float> y, int n, int passes);
// a(1..n) in increasing order, b and the optional arrays permuted with it;
// equal keys keep their order.
void classement_par_ordre_croissant(rt::View1<float> a, rt::View1<float> b, int n,
                                    std::optional<rt::View1<std::string>> text = std::nullopt,
                                    std::optional<rt::View1<int>> c = std::nullopt,
                                    std::optional<rt::View1<int>> d = std::nullopt);

}  // namespace curvane
