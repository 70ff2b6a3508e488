#include "shell/ErrorTrap.h"

namespace keltun {

void ErrorTrap::recover(const BasicError& e) {
  if (e.code() == err::IllegalFunctionCall) return;
  if (e.code() == err::BadFileNameOrNumber) {
    // A failure inside the reset leaves here and is fatal whatever its code:
    // units do not nest, so nothing above catches it before the report.
    file_.reset();
    return;
  }
  throw e;
}

}  // namespace keltun
