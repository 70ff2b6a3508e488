/*
 * Turns a key script into shots and plays each one through the whole program on a headless host,
 * handing back the frame at the asked moment. parseShots checks the script line by line and gives
 * what follows the moment to parseKeys. takeShot queues all the keys before runProgram starts; the
 * run then stops by an exception, Taken at the wanted pause or ScriptEnded when it goes idle, or
 * returns by itself. Mistakes in a script, and runs that miss their moment, come out as
 * std::runtime_error.
 */
#include "support/Shots.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "console/Console.h"
#include "host/FrameText.h"
#include "host/HeadlessHost.h"
#include "host/Keys.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"

namespace keltun::shot {

namespace {

// Names beyond the keyboard table's keys.
struct NamedKey {
  std::string_view name;
  KeyEvent key;
};
// parseKeys skips blanks between keys, so a blank is typed as <Space>.
constexpr NamedKey kMoreKeys[] = {{"Space", KeyEvent::ch(32)}, {"Ctrl+C", KeyEvent::ch(code::Break)}};

std::optional<KeyEvent> namedKey(std::string_view name) {
  // The keyboard table goes first, so its key wins over a kMoreKeys entry of the same name. NoCode
  // and Pause entries fall through and usually end as unknown keys.
  if (const PcKey* k = pcKey(name); k && k->key != Key::NoCode && k->key != Key::Pause) return k->plain;
  for (const NamedKey& k : kMoreKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

// The real pause of the program, except that the N-th one to start after
// the script has run dry ends the run.
class ShotHost : public HeadlessHost {
 public:
  struct Taken {};
  explicit ShotHost(int pause) : pause_(pause) {}
  void wait(std::optional<Ticks> deadline) override {
    // The increment stands last, so only timed waits that start after the last key are counted.
    // With pause_ 2 the first such wait runs as usual and the second throws before it begins.
    if (deadline && pause_ > 0 && scriptDone() && ++pausesSeen_ == pause_) throw Taken{};
    HeadlessHost::wait(deadline);
  }
  int pausesSeen() const { return pausesSeen_; }

 private:
  int pause_;
  int pausesSeen_ = 0;
};

[[noreturn]] void fail(int line, const std::string& why) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

}  // namespace

std::vector<KeyEvent> parseKeys(std::string_view keys) {
  std::vector<KeyEvent> out;
  for (std::size_t i = 0; i < keys.size();) {
    const char c = keys[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A '<' before another '<', before a space or at the end is typed as itself: "<<Enter>" gives
    // '<' and then Enter.
    if (c == '<' && i + 1 < keys.size() && keys[i + 1] != '<' && keys[i + 1] != ' ') {
      const std::size_t close = keys.find('>', i);
      if (close == std::string_view::npos) throw std::runtime_error("unclosed key name");
      const std::string_view name = keys.substr(i + 1, close - i - 1);
      const std::optional<KeyEvent> key = namedKey(name);
      if (!key) throw std::runtime_error("unknown key <" + std::string(name) + ">");
      out.push_back(*key);
      i = close + 1;
      continue;
    }
    // A glyph written in UTF-8 stands for its cp437 code.
    const FirstGlyph g = firstGlyph(keys.substr(i));
    if (g.code <= 0) throw std::runtime_error("a key with no code page 437 code");
    out.push_back(KeyEvent::ch(static_cast<std::uint8_t>(g.code)));
    i += g.length;
  }
  return out;
}

std::vector<Shot> parseShots(std::string_view text) {
  std::vector<Shot> shots;
  std::istringstream in{std::string(text)};
  std::string line;
  // Blank and comment lines are counted too, so the numbers in messages match the script.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream fields(line);
    Shot shot;
    shot.line = number;
    std::string when;
    fields >> shot.name >> when;
    if (when == "pause") {
      // 0 is refused because in a Shot it means idle.
      if (!(fields >> shot.pause) || shot.pause < 1) fail(number, "pause needs a count of 1 or more");
    } else if (when != "idle") {
      fail(number, "the moment is 'idle' or 'pause N', not '" + when + "'");
    }
    // The cast keeps isalnum defined for bytes above 127.
    for (char ch : shot.name)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-')
        fail(number, "a name of letters, digits and -");
    for (const auto& earlier : shots)
      if (earlier.name == shot.name) fail(number, "a second picture named " + shot.name);
    // The stream stands just after the moment. With nothing left there, rest stays empty and the
    // shot has no keys.
    std::string rest;
    std::getline(fields, rest);
    try {
      shot.keys = parseKeys(rest);
    } catch (const std::runtime_error& e) {
      // parseKeys knows no line numbers, so its message gets one here.
      fail(number, e.what());
    }
    shots.push_back(std::move(shot));
  }
  return shots;
}

Frame takeShot(const Shot& shot, const std::filesystem::path& dir) {
  ShotHost host(shot.pause);
  for (const KeyEvent& k : shot.keys) host.press(k);
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir);
  const std::string where = shot.name + " (line " + std::to_string(shot.line) + "): ";
  bool idle = false;
  try {
    runProgram(con, file);
  } catch (const ShotHost::Taken&) {
    con.flush();
    return con.frame();
  } catch (const HeadlessHost::ScriptEnded&) {
    idle = true;
  }
  con.flush();
  if (!host.scriptDone()) throw std::runtime_error(where + "the program ended before every key was typed");
  // A pause shot comes this far only if too few pauses started, say 1 of 3.
  if (shot.pause > 0)
    throw std::runtime_error(where + (idle ? "the program waited for a key" : "the program ended") +
                             " after " + std::to_string(host.pausesSeen()) + " of the " +
                             std::to_string(shot.pause) + " pauses");
  return con.frame();
}

}  // namespace keltun::shot
