// The process-wide uniform random stream: single-precision numbers u with
// 0 <= u < 1, from a generator whose state is set by a seed array.
// The same seed gives the same sequence on every run and machine.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rt {

float random_number();                    // the next u, 0 <= u < 1
double random_number_dp();                // a double-precision u from the same stream
void random_numbers(std::span<float> u);  // fill in order
int random_seed_size();                   // number of integers in the seed
void random_seed_put(std::span<const std::int32_t> seed);  // size random_seed_size()
std::vector<std::int32_t> random_seed_get();
// Seed from the clock (the language's "random_seed()" with no argument on
// this platform seeds a fixed default; this one is explicit).
void random_seed_default();
void random_seed_from_clock();

}  // namespace rt
