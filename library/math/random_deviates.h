// Random deviates of the common distributions, drawn from the run-time's
// process-wide uniform stream (platform/runtime/random.h): normal, gamma,
// chi-square, exponential, Weibull, beta, Student's t, Cauchy, generalized
// inverse Gaussian, multivariate normal, von Mises; binomial, negative
// binomial and Poisson; a random permutation, the binomial probability,
// ln Gamma, the quadrature used by the von Mises generator and the prompt
// that seeds the uniform stream.
//
// Generators with an argument `first` compute constants from their
// parameters when first is true and keep them; with first false they reuse
// the kept constants whatever parameters they are given. The two gamma
// set-ups (shape above 1, shape below 1) are shared by gamma_deviate,
// chi_square_deviate and the two specific gamma generators.
//
// Routines that check their parameters clear the error state on entry and
// report a rejected parameter through err_deviates / err_deviates_mess; the
// value they return then has no meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/array.h"

namespace klvr_random_deviates {

// True after a routine rejected its parameters.
inline bool err_deviates = false;
// Message of the last rejection, 150 characters, blank-padded.
inline std::string err_deviates_mess = std::string(150, ' ');

// Flag false, message blank.
void init_err_deviates();

// Standard normal deviate (ratio of uniforms, Leva).
float normal_deviate();
// Standard normal deviate by method 2 (Box-Muller, cosine form) or 3 (ratio
// of uniforms, Kinderman-Monahan), stored in z; any other method leaves z
// unchanged and draws nothing.
void normal_deviate_by_method(int32_t method, float& z);

// Gamma deviate of shape s, scale 1 (s > 0).
float gamma_deviate(float s, bool first);
// Gamma deviate for s > 1 (Best's rejection method).
float gamma_deviate_above_one(float s, bool first);
// Gamma deviate for 0 < s < 1 (switching rejection method).
float gamma_deviate_below_one(float s, bool first);
// Chi-square deviate with ndf degrees of freedom: twice a gamma deviate of
// shape ndf/2.
float chi_square_deviate(int32_t ndf, bool first);
// Exponential deviate of mean 1.
float exponential_deviate();
// Weibull deviate of shape a and scale 1.
float weibull_deviate(float a);
// Beta deviate in [0, 1], density proportional to x^(aa-1) (1-x)^(bb-1)
// (Cheng's log-logistic method).
float beta_deviate(float aa, float bb, bool first);
// Student's t deviate with m degrees of freedom (ratio of uniforms); the
// set-up is redone whenever m differs from the last one.
float student_t_deviate(int32_t m);
// Standard Cauchy deviate.
float cauchy_deviate();
// Deviate with density proportional to x^(h-1) exp(-(b/2)(x + 1/x)), x > 0.
float inverse_gaussian_deviate(float h, float b, bool first);
// Multivariate normal deviate of dimension n: means (n), covariance (upper
// triangle by columns, (i, j) with i <= j at j(j-1)/2 + i), factor (lower
// Cholesky factor by columns, (i, j) with i >= j at (j-1)(2n-j)/2 + i;
// computed when first, read otherwise), deviate (n, written). status 1 when
// the covariance is not positive definite (no error message), else 0.
void multinormal_deviate(int32_t n, rt::View1<const float> means, rt::View1<const float> covariance,
                         rt::View1<float> factor, bool first, rt::View1<float> deviate, int32_t& status);

// Probability of r successes in n trials of probability p.
float binomial_probability(int32_t n, float p, int32_t r);
// Binomial deviate by search outward from the mode.
int32_t binomial_deviate_modal(int32_t n, float p, bool first);
// Binomial deviate: inversion for n*min(p, 1-p) <= 30, BTPE above.
int32_t binomial_deviate(int32_t n, float p, bool first);
// Negative binomial deviate (sk > 0, 0 < p < 1).
int32_t negative_binomial_deviate(float sk, float p);
// Poisson deviate of the given mean (method chosen by the size of the mean).
int32_t poisson_deviate(float mean);
// Approximate Poisson deviate through a normal deviate of the given method
// (2 or 3; any other: z = 0); kind <= 0: nint(mean + z sqrt(mean)); kind 1:
// nint((sqrt(mean) + z/2)^2 - 0.33); any other kind: 0. Never below 0.
int32_t poisson_deviate_from_normal(float mean, int32_t method, int32_t kind);
// Poisson deviate by the product of uniforms.
int32_t poisson_deviate_by_product(float mean);
// order(1..n) := a random permutation of 1 to n.
void random_permutation(rt::View1<int32_t> order, int32_t n);
// Von Mises deviate in [-pi, pi] of concentration k about 0 (k < 10).
float random_von_Mises(float k, bool first);
// Integral of exp(k cos x) from a to b (six-point Gauss-Legendre).
float cos_exponential_integral(float a, float b, double k);
// ln Gamma(x); 0 for 0 and the negative integers.
double log_gamma(double x);

// Ask on the screen for the seeds of the uniform stream, read them in free
// form from in_unit (default 5), echo them on out_unit (default 6) and seed
// the stream. Returns 0, or the read's status when the answer could not be
// read as the seed integers (the stream is then left as it was and nothing
// is echoed).
int32_t ask_random_seeds(std::optional<int32_t> in_unit = std::nullopt, std::optional<int32_t> out_unit = std::nullopt);

}  // namespace klvr_random_deviates
