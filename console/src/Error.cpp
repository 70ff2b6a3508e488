/*
 * Maps error codes to their report text and builds the exception that carries both.
 */
#include "console/Error.h"

#include <string>

namespace keltun {

// The views point into string literals, so they stay valid for the whole run.
std::string_view errorMessage(int code) {
  switch (code) {
    case err::IllegalFunctionCall: return "Illegal function call";
    case err::Overflow: return "Overflow";
    case err::OutOfMemory: return "Out of memory";
    case err::TypeMismatch: return "Type mismatch";
    case err::OutOfStringSpace: return "Out of string space";
    case err::BadFileNameOrNumber: return "Bad file name or number";
    case err::DeviceIOError: return "Device I/O error";
    case err::DiskFull: return "Disk full";
    case err::TooManyFiles: return "Too many files";
    case err::PermissionDenied: return "Permission denied";
    case err::DiskNotReady: return "Disk not ready";
    case err::DiskMediaError: return "Disk-media error";
    case err::PathFileAccessError: return "Path/File access error";
    case err::PathNotFound: return "Path not found";
    // Any other code ends here, but BasicError keeps the number: 99 reports this text while code()
    // still returns 99.
    default: return "Unprintable error";
  }
}

BasicError::BasicError(int code) : std::runtime_error(std::string(errorMessage(code))), code_(code) {}

}  // namespace keltun
