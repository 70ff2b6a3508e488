#pragma once
// The program-wide rule for failed operations. A unit of work that fails
// with "Illegal function call" is abandoned and the program goes on; a write
// with no file open resets TESTBOX.BAS and goes on; any other error leaves
// the unit and ends the program with a report.
//
//   ErrorTrap trap(file);
//   trap.unit([&] { con.print() << "A" << charOf(c) << lineEnd; });
//
// A unit keeps what it did before the failing operation: "A" stays on the
// screen when charOf fails, and the line break is not made.

#include <utility>

#include "console/Error.h"
#include "program/CodeFile.h"

namespace keltun {

class ErrorTrap {
 public:
  explicit ErrorTrap(CodeFile& file) : file_(file) {}

  template <typename F>
  void unit(F&& work) {
    try {
      std::forward<F>(work)();
    } catch (const BasicError& e) {
      recover(e);
    }
  }

 private:
  // Returns for codes 5 and 52; rethrows anything else as fatal. Called only
  // from unit's handler.
  void recover(const BasicError& e);

  CodeFile& file_;
};

}  // namespace keltun
