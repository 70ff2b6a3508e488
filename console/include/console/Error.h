#pragma once
// The one error type of the console. Each failure carries the PC BASIC error
// code; the error trap decides from the code whether the program goes on.

#include <stdexcept>
#include <string_view>

namespace keltun {

namespace err {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int DeviceIOError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int TooManyFiles = 67;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

// The report text for a code ("Illegal function call" for 5).
std::string_view errorMessage(int code);

class BasicError : public std::runtime_error {
 public:
  explicit BasicError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// Ends the run at once with this exit status (the *Break* key, the end of
// the closing screen). Not an error: the error trap lets it pass.
struct ProgramExit {
  int status = 0;
};

}  // namespace keltun
