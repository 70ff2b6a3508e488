#pragma once
// Key scripts for the pictures: each names a picture, the moment to take it,
// and the keys typed from the start of a headless run of the whole program.
//
//   name      idle      keys...    when the program waits for a key the script no longer has
//   name      pause N   keys...    at the N-th pause that starts once every key has been typed
//
// Keys are characters as they are, or names in angle brackets (<Enter>,
// <Esc>, <Space>, <F1>, <Left> ...); blanks between keys are ignored.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace keltun::shot {

struct Shot {
  std::string name;
  int pause = 0;  // 0: take it when the run goes idle
  std::vector<KeyEvent> keys;
  int line = 0;  // in the script file, for messages
};

// Throws std::runtime_error naming the line of the first mistake.
std::vector<Shot> parseShots(std::string_view text);
std::vector<KeyEvent> parseKeys(std::string_view keys);

// Runs the program headless with the shot's keys and returns the screen at
// the shot's moment. TESTBOX.BAS, if the keys save one, goes to `dir`.
// Throws std::runtime_error when the run never reaches that moment, which
// means the key script no longer fits the program.
Frame takeShot(const Shot& shot, const std::filesystem::path& dir);

}  // namespace keltun::shot
