// Refinement codewords and the numbering of refined parameters.
//
// A codeword c carries a parameter number n = trunc(|c| / 10) and a
// multiplier m = |c| - 10 n with the sign of c; c = 0 is fixed, n = 0 with
// m /= 0 refined without a number yet. number_refined_parameters turns the
// codewords of every refinable family into numbers and multipliers
// (codes_decoded true) and, in automatic mode, numbers the refined
// quantities 1 .. Nref_Par without holes; compose_codewords turns them
// back.
#pragma once

#include <cstdint>

namespace tessaro {

struct Decoded_Code {
  std::int32_t n;
  float m;
};
// Decoding and composing of one codeword; compose(decode(c)) == c for
// every float c = +-(10 n + m), 0 <= m < 10 exactly representable. A
// codeword whose number would pass the int range, or that is not a number,
// decodes as n = the largest int and m = +-1 (the sign of c), a refined
// code whose number no parameter count reaches.
Decoded_Code decode_codeword(float c);
float compose_codeword(std::int32_t n, float m);
// The multiplier a code array holds, whichever form it is in: the
// multiplier itself while the codes are decoded, else the codeword's.
float multiplier_of_code(float code);
// The counter of the constraints that number a codeword without a number
// yet, one up; a counter that has reached the largest int (a codeword that
// decodes so is in use) stays there, and the numbering refuses it.
inline std::int32_t next_parameter_number(std::int32_t& counter) {
  if (counter < 2147483647) ++counter;
  return counter;
}

void number_refined_parameters();
void compose_codewords();
void flag_phases_without_atom_codes();

}  // namespace tessaro
