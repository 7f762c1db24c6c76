// Speed of the formatted transfers the suite uses most: a listing line and
// the reading of a free-format data line with its run-time format.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"

namespace {

void BM_WriteListingLine(benchmark::State& state) {
  const std::string label = "Si1 ";
  float x = 0.125f, y = 0.25f, z = 0.3751f, b = 0.4567f, occ = 1.0f;
  std::vector<std::string> out;
  for (auto _ : state) {
    out.clear();
    // The fields add up to 3 + 4 + 30 + 16 = 53 characters, and the four-character label fills a4
    // exactly.
    rt::format_records("(3x,a4,3f10.5,2f8.4)", rt::OutList(label, x, y, z, b, occ), out);
    benchmark::DoNotOptimize(out.data());
    // The step is a tenth of the last digit f10.5 prints, so the text of x changes about every
    // tenth iteration.
    x += 1e-6f;
  }
}
BENCHMARK(BM_WriteListingLine);

void BM_WriteScientific(benchmark::State& state) {
  double v = 1234.5678;
  std::vector<std::string> out;
  for (auto _ : state) {
    out.clear();
    // The scale factor 1p stands after f10.4 because it would multiply that field by ten; on e12.5
    // it only moves the point, so 1.2345678e-4 prints as 1.23457E-04.
    rt::format_records("(a,i5,f10.4,3x,1p,e12.5)", rt::OutList("Chi2", std::int32_t{12}, v, v * 1e-7), out);
    benchmark::DoNotOptimize(out.data());
    v += 1e-3;
  }
}
BENCHMARK(BM_WriteScientific);

void BM_ReadFreeFormatLine(benchmark::State& state) {
  // The format cuts this line by columns: skip 2, "Si1", skip 3, "Si", then 8, 6 and 2 characters
  // for 0.1250, 0.25 and 1, 26 in all. Changing the spacing shifts every later field.
  const std::string line = "  Si1   Si  0.1250  0.25 1";
  std::string label(4, ' '), type(4, ' ');
  float x = 0, b = 0;
  std::int32_t n = 0;
  for (auto _ : state) {
    rt::read_formatted(line, "(tr2,a3,tr3,a2,f8.0,f6.0,i2)", rt::InList(&label, &type, &x, &b, &n));
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_ReadFreeFormatLine);

void BM_ListReadLine(benchmark::State& state) {
  // Eleven blank-separated values for the eleven targets: two texts, five reals, four integers.
  const std::string line = "Fe1 FE3+ 0.12500 0.12500 0.12500 0.51 1.0 0 0 0 0";
  std::string label(6, ' '), type(4, ' ');
  float v[5];
  std::int32_t c[4];
  for (auto _ : state) {
    rt::list_read(line, rt::InList(&label, &type, &v[0], &v[1], &v[2], &v[3], &v[4], &c[0], &c[1], &c[2], &c[3]));
    benchmark::DoNotOptimize(v[0]);
  }
}
BENCHMARK(BM_ListReadLine);

}  // namespace
