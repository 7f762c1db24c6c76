// Helpers of the least-squares tests: the models of the fit cases in single
// precision with their derivatives, the records they fill, golden files and
// the text a routine writes on a unit.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/lsq/optimization_lsq.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace klvr_lsq_test {

namespace lsq = klvr_optimization_lsq;

// y and dy/dp(k) of a model at x for the values p.
using Curve = std::function<float(float x, const std::vector<float>& p, std::vector<float>* d)>;

inline float gauss_bg(float x, const std::vector<float>& p, std::vector<float>* d) {
  const float u = (x - p[3]) / p[4];
  const float e = std::exp(-0.5f * u * u);
  if (d) *d = {1.0f, x - 40.0f, e, p[2] * e * u / p[4], p[2] * e * u * u / p[4]};
  return p[0] + p[1] * (x - 40.0f) + p[2] * e;
}

// Height-normalised pseudo-Voigt of width fw and mixing eta, with its
// derivatives by x0, fw and eta.
inline float pseudo_voigt(float x, float x0, float fw, float eta, float& d_x0, float& d_fw, float& d_eta) {
  const float t = (x - x0) / fw;
  const float u = t * t;
  const float c = 4.0f * std::log(2.0f);
  const float l = 1.0f / (1.0f + 4.0f * u);
  const float g = std::exp(-c * u);
  const float dv_du = eta * (-4.0f * l * l) + (1.0f - eta) * (-c * g);
  d_x0 = dv_du * (-2.0f * t / fw);
  d_fw = dv_du * (-2.0f * u / fw);
  d_eta = l - g;
  return eta * l + (1.0f - eta) * g;
}

inline float pv_doublet(float x, const std::vector<float>& p, std::vector<float>* d) {
  float a0, a1, a2, b0, b1, b2;
  const float v1 = pseudo_voigt(x, p[2], p[5], p[6], a0, a1, a2);
  const float v2 = pseudo_voigt(x, p[4], p[5], p[6], b0, b1, b2);
  if (d) *d = {1.0f, v1, p[1] * a0, v2, p[3] * b0, p[1] * a1 + p[3] * b1, p[1] * a2 + p[3] * b2};
  return p[0] + p[1] * v1 + p[3] * v2;
}

inline float misra1a(float x, const std::vector<float>& p, std::vector<float>* d) {
  const float e = std::exp(-p[1] * x);
  if (d) *d = {1.0f - e, p[0] * x * e};
  return p[0] * (1.0f - e);
}

inline float misra1c(float x, const std::vector<float>& p, std::vector<float>* d) {
  const float q = 1.0f + 2.0f * p[1] * x;
  const float r = 1.0f / std::sqrt(q);
  if (d) *d = {1.0f - r, p[0] * x * r / q};
  return p[0] * (1.0f - r);
}

inline float mgh09(float x, const std::vector<float>& p, std::vector<float>* d) {
  const float num = x * x + x * p[1];
  const float den = x * x + x * p[2] + p[3];
  if (d) *d = {num / den, p[0] * x / den, -p[0] * num * x / (den * den), -p[0] * num / (den * den)};
  return p[0] * num / den;
}

inline float eckerle4(float x, const std::vector<float>& p, std::vector<float>* d) {
  const float u = (x - p[2]) / p[1];
  const float e = std::exp(-0.5f * u * u);
  if (d) *d = {e / p[1], p[0] * e * (u * u - 1.0f) / (p[1] * p[1]), p[0] * e * u / (p[1] * p[1])};
  return p[0] / p[1] * e;
}

// Written through the logistic function and log(1 + e^z), so that a large
// b2 - b3 x does not overflow in single precision.
inline float rat43(float x, const std::vector<float>& p, std::vector<float>* d) {
  const float z = p[1] - p[2] * x;
  const float s = 1.0f / (1.0f + std::exp(-z));  // e^z / (1 + e^z)
  const float lb = z > 0.0f ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z));
  const float y = p[0] * std::exp(-lb / p[3]);
  if (d) *d = {std::exp(-lb / p[3]), -y / p[3] * s, y / p[3] * s * x, y * lb / (p[3] * p[3])};
  return y;
}

// The records of a fit: every parameter free unless fixed, named "P<k>".
inline std::unique_ptr<lsq::Lsq_Params_Type> params_of(const std::vector<float>& start,
                                                       const std::vector<int>& fixed = {}) {
  auto p = std::make_unique<lsq::Lsq_Params_Type>();
  p->n_par = static_cast<int32_t>(start.size());
  for (std::size_t k = 0; k < start.size(); ++k) {
    p->value[k] = start[k];
    p->refine_code[k] = 1;
    p->par_name[k] = "P" + std::to_string(k + 1);
  }
  for (int k : fixed) p->refine_code[static_cast<std::size_t>(k - 1)] = 0;
  return p;
}

// The values of parameters 1..n_par as the model sees them.
inline std::vector<float> all_values(const lsq::Lsq_Params_Type& params, rt::View1<const float> free) {
  std::vector<float> v(params.value.begin(), params.value.begin() + params.n_par);
  int j = 0;
  for (int i = 0; i < params.n_par; ++i)
    if (params.refine_code[static_cast<std::size_t>(i)] != 0) v[static_cast<std::size_t>(i)] = free(++j);
  return v;
}

// A Point_Model over a curve; the fixed parameters are read from params
// (which must outlive the model). Counts its calls.
inline lsq::Point_Model point_model(const Curve& curve, const lsq::Lsq_Params_Type& params, long* calls = nullptr) {
  return [&params, curve, calls](int32_t, float x, float& yc, rt::View1<const float> values,
                                 std::optional<rt::View1<float>> der) {
    if (calls) ++*calls;
    const std::vector<float> v = all_values(params, values);
    std::vector<float> d;
    yc = curve(x, v, der ? &d : nullptr);
    if (!der) return;
    int j = 0;
    for (int i = 0; i < params.n_par; ++i)
      if (params.refine_code[static_cast<std::size_t>(i)] != 0) (*der)(++j) = d[static_cast<std::size_t>(i)];
  };
}

// A State_Model over a curve.
inline lsq::State_Model state_model(const Curve& curve) {
  return [curve](int32_t, float x, float& yc, lsq::Lsq_Params_Type& p, std::optional<bool> want) {
    const std::vector<float> v(p.value.begin(), p.value.begin() + p.n_par);
    std::vector<float> d;
    yc = curve(x, v, want ? &d : nullptr);
    if (want)
      for (int i = 0; i < p.n_par; ++i) p.derivative[static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(i)];
  };
}

inline lsq::Lsq_Points_Type points_of(const std::vector<float>& x, const std::vector<float>& y,
                                      const std::vector<float>& w, int lower = 1) {
  lsq::Lsq_Points_Type pts;
  const int n = static_cast<int>(x.size());
  pts.n_points = n;
  pts.x_values.resize(n, 0.0f, lower);
  pts.y_obs.resize(n, 0.0f, lower);
  pts.weight.resize(n, 0.0f, lower);
  pts.y_calc.resize(n, 0.0f, lower);
  for (int i = 0; i < n; ++i) {
    pts.x_values(lower + i) = x[static_cast<std::size_t>(i)];
    pts.y_obs(lower + i) = y[static_cast<std::size_t>(i)];
    pts.weight(lower + i) = w[static_cast<std::size_t>(i)];
  }
  return pts;
}

inline rt::View1<float> view(std::vector<float>& v) { return rt::View1<float>(v.data(), static_cast<int>(v.size())); }
inline rt::View1<const float> cview(const std::vector<float>& v) {
  return rt::View1<const float>(v.data(), static_cast<int>(v.size()));
}

// The records of an oracle's output, one a line: its first word and the
// rest of the line to read from (the whole line for a record of numbers).
inline void for_each_record(
    const std::string& text,
    const std::function<void(const std::string& key, std::istringstream& rest, const std::string& line)>& record) {
  std::istringstream all(text);
  std::string line;
  while (std::getline(all, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (!key.empty()) record(key, in, line);
  }
}

// The numbers left on a record ("nan" and "inf" included).
inline std::vector<double> numbers(std::istringstream& in) {
  std::vector<double> v;
  std::string t;
  while (in >> t) v.push_back(std::stod(t));
  return v;
}

// The text of a golden file of these tests.
inline std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/lsq/golden/" + name));
}

// What a routine writes on a unit opened on a scratch file.
inline std::string on_unit(const std::string& file, const std::function<void(int)>& write, int unit = 31) {
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(unit, file, opt), 0);
  write(unit);
  rt::close_unit(unit);
  return klvr_test::read_file(file);
}

}  // namespace klvr_lsq_test
