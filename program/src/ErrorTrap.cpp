#include "program/ErrorTrap.h"

namespace keltun {

void ErrorTrap::recover(const BasicError& e) {
  if (e.code() == err::IllegalFunctionCall) return;
  if (e.code() == err::BadFileNameOrNumber) {
    // A failure inside the reset leaves from here, past this trap, and is
    // fatal: the reset raises only file errors, which no trap survives.
    file_.reset();
    return;
  }
  throw;  // still inside unit's handler: the error goes on as it was thrown
}

}  // namespace keltun
