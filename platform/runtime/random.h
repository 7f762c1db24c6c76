// The process-wide uniform random stream: single-precision numbers u with
// 0 <= u < 1, from a generator whose state is set by a seed array.
// The same seed gives the same sequence on every run and machine.
//
// The generator is xoshiro256** with a seed of eight 32-bit integers
// (random_seed_size() == 8). A program that never seeds the stream starts
// from the default seed, eight zeros. random_seed_get gives a seed that,
// put back with random_seed_put, continues the stream from the point where
// it was taken; a seed put and read back at once is the same array. Any
// seed, all zeros included, gives a sound stream. The calls may be made
// from several threads (one stream, shared).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rt {

float random_number();                    // the next u, 0 <= u < 1 (top 24 bits of one draw)
double random_number_dp();                // a double-precision u from the same stream (53 bits)
void random_numbers(std::span<float> u);  // fill in order, as successive random_number calls
int random_seed_size();                   // number of integers in the seed
// Seed of random_seed_size() integers; a shorter array is padded with
// zeros, integers beyond the size are ignored.
void random_seed_put(std::span<const std::int32_t> seed);
std::vector<std::int32_t> random_seed_get();
// The language's "random_seed()" with no argument: on this platform the
// fixed default seed (the start of an unseeded program).
void random_seed_default();
// Seed from the clock (and the process number): differs from run to run.
void random_seed_from_clock();

}  // namespace rt
