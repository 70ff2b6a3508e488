#pragma once
// What each box builder asks for, and the lines after "CLS" that redraw its
// box from those answers. A value that was never typed (its unit of work
// failed) stays as the struct starts it.

#include <array>
#include <string>
#include <vector>

namespace keltun {

struct FullScreenAnswers {
  int code = 0;  // as typed; drawn as its low byte
};

struct LocatedAnswers {
  int width = 0;
  int code = 0;
  int top = 0;
  int left = 0;
  int bottom = 0;
};

struct RollYourOwnAnswers {
  int size = 0;                   // 2, 4, 8 or 10
  std::array<float, 10> typed{};  // the first `size` codes, kept as typed
  std::string pattern;            // their characters; empty when one has none
};

struct SpecialAnswers {
  char letter = 0;  // 'A' to 'L'
};

std::vector<std::string> savedLines(const FullScreenAnswers& a);
std::vector<std::string> savedLines(const LocatedAnswers& a);
std::vector<std::string> savedLines(const RollYourOwnAnswers& a);  // none for another size
std::vector<std::string> savedLines(const SpecialAnswers& a);      // none for another letter

}  // namespace keltun
