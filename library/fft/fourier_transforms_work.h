// The work arrays of the FFT module's routines that have no status: memory
// that cannot be obtained for them stops the program with the module's
// allocation status, as the mixed-radix routines do without a status.
#pragma once

#include <new>
#include <stdexcept>

#include "library/fft/fourier_transforms.h"
#include "platform/runtime/stop.h"

namespace klvr_fourier_transforms {

[[noreturn]] inline void work_arrays_failed() {
  rt::stop_program(fft_allocation_failed, "Allocation of the FFT work arrays failed");
}

// Runs body and returns what it returns; a failed allocation inside it
// stops the program (the routines take their memory before they write
// their arguments).
template <class Body>
auto with_work_arrays(Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    work_arrays_failed();
  } catch (const std::length_error&) {
    work_arrays_failed();
  }
}

}  // namespace klvr_fourier_transforms
