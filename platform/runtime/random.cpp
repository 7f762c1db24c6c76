// The uniform random stream: xoshiro256** (Blackman and Vigna), 256 bits
// of state, period 2^256 - 1.
//
// Seed: eight 32-bit integers. Consecutive pairs form four 64-bit words
// (seed[2i] the low half, seed[2i+1] the high half), which pass through an
// invertible mixing of the 256 bits before they become the state, so that
// small or similar seeds (all zeros, seeds differing in one bit) start far
// apart and the state is never all zero in practice. random_seed_get
// returns the seed that gives the current state (the mixing undone), so a
// seed taken at any point and put back later resumes the stream exactly.
// The single seed whose mixing is the all-zero state (a state the
// generator cannot leave) is taken as the all-zero seed instead.
//
// Default seed, used until a program seeds the stream: eight zeros.
//
// u = (x >> 40) * 2^-24 from the top 24 bits of one 64-bit output, so
// 0 <= u <= 1 - 2^-24; the double-precision u takes the top 53 bits of one
// output.
#include "platform/runtime/random.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace rt {

namespace {

constexpr int kSeedInts = 8;
using State = std::array<std::uint64_t, 4>;

constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Inverse of an odd number modulo 2^64 (Newton's iteration).
constexpr std::uint64_t inverse_odd(std::uint64_t a) {
  std::uint64_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}

constexpr std::uint64_t kM1 = 0xbf58476d1ce4e5b9ull;
constexpr std::uint64_t kM2 = 0x94d049bb133111ebull;
constexpr std::uint64_t kM1inv = inverse_odd(kM1);
constexpr std::uint64_t kM2inv = inverse_odd(kM2);
static_assert(kM1 * kM1inv == 1 && kM2 * kM2inv == 1);

// The 64-bit finaliser of splitmix64 and its inverse.
constexpr std::uint64_t fmix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * kM1;
  z = (z ^ (z >> 27)) * kM2;
  return z ^ (z >> 31);
}
constexpr std::uint64_t unxorshift(std::uint64_t y, int k) {
  std::uint64_t x = y;
  for (int s = k; s < 64; s += k) x ^= y >> s;
  return x;
}
constexpr std::uint64_t unfmix(std::uint64_t z) {
  z = unxorshift(z, 31) * kM2inv;
  z = unxorshift(z, 27) * kM1inv;
  return unxorshift(z, 30);
}
static_assert(unfmix(fmix(0x0123456789abcdefull)) == 0x0123456789abcdefull);

// Round keys (the fractional digits of pi), so that the all-zero seed does
// not give the all-zero state.
constexpr std::uint64_t kKeys[2][4] = {
    {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull},
    {0x452821e638d01377ull, 0xbe5466cf34e90c6cull, 0xc0ac29b7c97c50ddull, 0x3f84d5b5b5470917ull}};

constexpr State mix(State s) {
  for (const auto& key : kKeys) {
    for (int i = 0; i < 4; ++i) s[i] = fmix(s[i] ^ key[i]);
    s[1] ^= s[0];
    s[2] ^= s[1];
    s[3] ^= s[2];
    s[0] ^= s[3];
  }
  return s;
}
constexpr State unmix(State s) {
  for (int r = 1; r >= 0; --r) {
    s[0] ^= s[3];
    s[3] ^= s[2];
    s[2] ^= s[1];
    s[1] ^= s[0];
    for (int i = 0; i < 4; ++i) s[i] = unfmix(s[i]) ^ kKeys[r][i];
  }
  return s;
}
static_assert(unmix(mix(State{1, 2, 3, 4})) == State{1, 2, 3, 4});

constexpr bool all_zero(const State& s) { return (s[0] | s[1] | s[2] | s[3]) == 0; }

State state_of_seed(const State& seed) {
  State s = mix(seed);
  if (all_zero(s)) s = mix(State{});
  return s;
}

struct Stream {
  std::mutex mu;
  State s = mix(State{});

  std::uint64_t next() {
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};

Stream& stream() {
  static Stream st;
  return st;
}

inline float to_float(std::uint64_t x) { return static_cast<float>(x >> 40) * 0x1p-24f; }
inline double to_double(std::uint64_t x) { return static_cast<double>(x >> 11) * 0x1p-53; }

std::uint64_t splitmix_next(std::uint64_t& x) {
  x += 0x9e3779b97f4a7c15ull;
  return fmix(x);
}

}  // namespace

float random_number() {
  Stream& st = stream();
  std::lock_guard<std::mutex> lock(st.mu);
  return to_float(st.next());
}

double random_number_dp() {
  Stream& st = stream();
  std::lock_guard<std::mutex> lock(st.mu);
  return to_double(st.next());
}

void random_numbers(std::span<float> u) {
  Stream& st = stream();
  std::lock_guard<std::mutex> lock(st.mu);
  for (float& x : u) x = to_float(st.next());
}

int random_seed_size() { return kSeedInts; }

void random_seed_put(std::span<const std::int32_t> seed) {
  // A shorter array counts as padded with zeros; integers beyond the seed
  // size are ignored.
  State w{};
  const std::size_t n = std::min<std::size_t>(seed.size(), kSeedInts);
  for (std::size_t i = 0; i < n; ++i)
    w[i / 2] |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed[i])) << (32 * (i % 2));
  Stream& st = stream();
  std::lock_guard<std::mutex> lock(st.mu);
  st.s = state_of_seed(w);
}

std::vector<std::int32_t> random_seed_get() {
  State w;
  {
    Stream& st = stream();
    std::lock_guard<std::mutex> lock(st.mu);
    w = unmix(st.s);
  }
  std::vector<std::int32_t> seed(kSeedInts);
  for (int i = 0; i < kSeedInts; ++i)
    seed[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(w[i / 2] >> (32 * (i % 2))));
  return seed;
}

void random_seed_default() {
  Stream& st = stream();
  std::lock_guard<std::mutex> lock(st.mu);
  st.s = mix(State{});
}

void random_seed_from_clock() {
  static std::atomic<std::uint64_t> calls{0};
  timespec wall{}, mono{};
  clock_gettime(CLOCK_REALTIME, &wall);
  clock_gettime(CLOCK_MONOTONIC, &mono);
  std::uint64_t x = static_cast<std::uint64_t>(wall.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(wall.tv_nsec);
  x ^= rotl(static_cast<std::uint64_t>(mono.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(mono.tv_nsec), 21);
  x ^= rotl(static_cast<std::uint64_t>(::getpid()), 43);
  x ^= rotl(calls.fetch_add(1) + 1, 11);
  State w;
  for (auto& v : w) v = splitmix_next(x);
  Stream& st = stream();
  std::lock_guard<std::mutex> lock(st.mu);
  st.s = state_of_seed(w);
}

}  // namespace rt
