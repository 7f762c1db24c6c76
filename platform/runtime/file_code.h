// The code of a file: a name or path without its extension. The extension
// is sought in the file-name part only (after the last "/" or "\"), so a
// dot in a directory name never splits a name: "job.v2/nacl" has no
// extension, "job.v2/nacl.pcr" the code "job.v2/nacl".
#pragma once

#include <string>
#include <string_view>

namespace rt {

// Which dot of the file-name part ends the code: the first ("a.b.pcr"
// gives "a") or the last ("a.b").
enum class Dot { first, last };

// 1-based position in name of that dot of its file-name part; 0 when the
// part holds none.
int file_name_dot(std::string_view name, Dot which);

// name up to that dot (the directory kept); the whole name when its
// file-name part has no dot.
std::string file_code(std::string_view name, Dot which);

// The file-name part of name, after its last "/" or "\".
std::string_view file_name_part(std::string_view name);

}  // namespace rt
