#include "refinement/data_file_numbers.h"

#include "platform/runtime/ftext.h"

namespace tessaro {

void digits_format(std::int32_t n, std::string& format, std::int32_t* digits) {
  std::int32_t d = 9;
  if (n >= 1 && n <= 99999999) {
    d = 1;
    for (std::int32_t bound = 10; d < 8 && n >= bound; bound *= 10) ++d;
  }
  format = rt::ftext(10, "(a,i" + std::to_string(d) + ")");
  if (digits) *digits = d;
}

}  // namespace tessaro
