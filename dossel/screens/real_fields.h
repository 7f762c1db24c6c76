// The real fields of dossel's dialogs, all read at OK through one check
// (real_field_refusal): a field that holds no number, a number beyond
// single precision or one outside the field's range is refused with the
// field named, and the dialog stays open.
#pragma once

#include <initializer_list>
#include <string_view>

#include "dossel/model/job_dialogs.h"

namespace dossel {

struct Real_Field {
  int id;                  // the field of the current dialog
  std::string_view label;  // its name in the refusal
  float* to;
  Real_Range range{};
};
// The fields in turn into their values; a disabled field is not read (its
// value stays). False at the first refused one, whose message the error
// box shows; the fields after it are not read.
bool get_real_fields(std::initializer_list<Real_Field> fields);
// The text of a label control without blanks and its closing colon, as a
// field's name in a refusal.
std::string label_name(int label_id);

}  // namespace dossel
