// Not built yet: a bare report.
#include "shell/Shell.h"

namespace keltun {

int reportError(Console& con, const BasicError& error) {
  con.writeLine();
  con.writeLine(errorMessage(error.code()));
  return 1;
}

}  // namespace keltun
