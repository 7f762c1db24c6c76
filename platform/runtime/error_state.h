// The error state of a library module: a logical flag and a message of 150
// characters, blank-padded. Each module owns its pair of variables; these
// helpers are the one way to set and clear them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/ftext.h"

namespace rt {

inline constexpr std::size_t error_message_length = 150;

// A blank message of the standard length, for initialising a module's
// message variable.
inline std::string blank_error_message() { return std::string(error_message_length, ' '); }

// Raises the flag and stores the text, cut or padded to the message length.
inline void set_error(bool& flag, std::string& message, std::string_view text) {
  flag = true;
  if (message.size() != error_message_length) message.assign(error_message_length, ' ');
  assign(message, text);
}

// Lowers the flag and blanks the message.
inline void clear_error(bool& flag, std::string& message) {
  flag = false;
  message.assign(error_message_length, ' ');
}

}  // namespace rt
