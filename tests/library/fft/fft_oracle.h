// Runs tests/library/fft/oracles/fft_oracle.py and reads its cases back: the
// single-precision input and numpy's two results in double precision, and
// the error measures the tests compare with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace fft_test {

using cf = std::complex<float>;
using cd = std::complex<double>;

struct Oracle_Case {
  std::vector<int> shape;
  std::vector<cf> input;
  std::vector<cd> first, second;  // the two results of the kind
};

inline std::string shape_text(const std::vector<int>& shape) {
  std::string s;
  for (std::size_t d = 0; d < shape.size(); ++d) s += (d ? "x" : "") + std::to_string(shape[d]);
  return s;
}

// The cases of one kind, one per shape; an oracle that cannot run is a
// failure (the result is then empty).
inline std::vector<Oracle_Case> run_oracle(const std::string& kind, const std::vector<std::vector<int>>& shapes) {
  const std::string prefix = "fft_oracle_" + kind;
  std::vector<std::string> args{kind, prefix};
  for (const auto& s : shapes) args.push_back(shape_text(s));
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/library/fft/oracles/fft_oracle.py", args);
  std::vector<Oracle_Case> cases;
  if (r.status != 0) {
    ADD_FAILURE() << "the numpy oracle could not run through " KLVR_PYTHON "\n" << r.out << r.err;
    return cases;
  }
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const std::string file = prefix + "_" + std::to_string(i) + ".bin";
    const std::string bytes = klvr_test::read_file(file);
    std::filesystem::remove(file);
    Oracle_Case c;
    c.shape = shapes[i];
    std::size_t n = 1;
    for (int e : c.shape) n *= static_cast<std::size_t>(e);
    if (bytes.size() != n * (sizeof(cf) + 2 * sizeof(cd))) {
      ADD_FAILURE() << "oracle file " << file << " has " << bytes.size() << " bytes";
      return {};
    }
    c.input.resize(n);
    c.first.resize(n);
    c.second.resize(n);
    std::memcpy(c.input.data(), bytes.data(), n * sizeof(cf));
    std::memcpy(c.first.data(), bytes.data() + n * sizeof(cf), n * sizeof(cd));
    std::memcpy(c.second.data(), bytes.data() + n * (sizeof(cf) + sizeof(cd)), n * sizeof(cd));
    cases.push_back(std::move(c));
  }
  return cases;
}

// The numbers of the lines of the convolution oracle.
inline std::vector<std::vector<double>> run_convolution_oracle(const std::vector<std::string>& args) {
  std::vector<std::string> a{"conv", "fft_oracle_conv"};
  a.insert(a.end(), args.begin(), args.end());
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/library/fft/oracles/fft_oracle.py", a);
  std::vector<std::vector<double>> rows;
  if (r.status != 0) {
    ADD_FAILURE() << "the numpy oracle could not run through " KLVR_PYTHON "\n" << r.out << r.err;
    return rows;
  }
  for (const std::string& line : klvr_test::read_lines("fft_oracle_conv.txt")) {
    std::istringstream in(line);
    std::vector<double> row;
    double v;
    while (in >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  std::filesystem::remove("fft_oracle_conv.txt");
  return rows;
}

struct Errors {
  double rel_rms = 0;  // sqrt(sum |y - ref|^2 / sum |ref|^2)
  double rel_max = 0;  // max |y - ref| / max |ref|
};

template <class It>
Errors errors(It y, const std::vector<cd>& ref) {
  double num = 0, den = 0, emax = 0, rmax = 0;
  for (std::size_t i = 0; i < ref.size(); ++i, ++y) {
    const cd v(static_cast<double>(y->real()), static_cast<double>(y->imag()));
    const double e = std::abs(v - ref[i]), a = std::abs(ref[i]);
    num += e * e;
    den += a * a;
    emax = std::max(emax, e);
    rmax = std::max(rmax, a);
  }
  return {den > 0 ? std::sqrt(num / den) : std::sqrt(num), rmax > 0 ? emax / rmax : emax};
}

// The bounds of the comparisons: relative RMS error below 2e-6 log2(n)
// (n >= 2), maximum error below 1e-4 of the largest |X|.
inline void expect_close(const Errors& e, double n, const std::string& what) {
  const double rms_bound = 2e-6 * std::max(1.0, std::log2(n));
  // FFT_SHOW=1 in the environment prints the errors beside their bounds.
  if (std::getenv("FFT_SHOW"))
    std::printf("%-40s rms %.2e (bound %.1e) max %.2e\n", what.c_str(), e.rel_rms, rms_bound, e.rel_max);
  EXPECT_LT(e.rel_rms, rms_bound) << what;
  EXPECT_LT(e.rel_max, 1e-4) << what;
}

}  // namespace fft_test
