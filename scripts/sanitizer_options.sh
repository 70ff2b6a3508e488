# shellcheck shell=bash
# Sourced with a probe command, from a build directory: any sanitizer report
# then fails the run. Leaks are checked only where LeakSanitizer can run at
# all (not under ptrace, as in some containers), which the probe shows.
leaks=0
ASAN_OPTIONS=detect_leaks=1 "$@" >/dev/null 2>&1 && leaks=1
echo "LeakSanitizer: $leaks"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=$leaks:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
