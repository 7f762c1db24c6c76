// The numbers in the names of a series of data files, shared by the
// sequential drivers of both front ends.
#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

// Format "(a,i1)" ... "(a,i8)" for n from 1 to 99999999 by its number of
// decimal digits, and that count; "(a,i9)" and 9 for every other n (0 and
// negative numbers included). format is a text of 10 characters.
void digits_format(std::int32_t n, std::string& format, std::int32_t* digits = nullptr);

}  // namespace tessaro
