// Settings files in the toolkit's ini format: groups (nested with "/"),
// each holding keys with text values. Reads and writes go straight to the
// file (no cache kept between calls).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gui {

// True when the group holds a key or a group of its own.
bool settings_group_exists(std::string_view file, std::string_view group);
// The value of a key of the group; absent when the file, the group or the
// key is missing, or the file cannot be read as settings.
std::optional<std::string> settings_get(std::string_view file, std::string_view group, std::string_view key);
// Writes a value (the file and its folder are made when missing); false
// when the file cannot be written.
bool settings_put(std::string_view file, std::string_view group, std::string_view key, std::string_view value);

}  // namespace gui
