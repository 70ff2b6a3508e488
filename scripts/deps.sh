#!/usr/bin/env bash
# Installs the Debian packages that one make target needs, if missing.
#
# usage: deps.sh [--dry-run] [PROFILE]
#   run      the compiler and CMake (`make run`, `make install`)
#   build    that, the test libraries and what the tools need (`make build`)
#   web      run, emscripten, Node.js and the console font (`make web`)
#   package  what dpkg-buildpackage and lintian need (`make package`)
#   test     everything (`make test`); the default
#   --dry-run  only prints what it would install
set -euo pipefail

run_packages=(cmake ninja-build g++)
# the unit tests, the benchmarks, the renderer's round trips; the screenshot tool
build_packages=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libpng-dev zlib1g-dev)
# keltun-vgafont reads the gzipped font with zlib alone; `make serve` is
# Python's static server
web_packages=(zlib1g-dev console-data emscripten nodejs python3)
# bundles the page's modules into one script
web_packages+=(esbuild)
# debian/control's Build-Depends, GoogleTest only when the package's tests run
package_packages=(build-essential dpkg-dev debhelper cmake lintian)
case " ${DEB_BUILD_OPTIONS:-} " in
  *" nocheck "*) ;;
  *) package_packages+=(libgtest-dev libgmock-dev libvterm-dev pkg-config) ;;
esac
test_packages=(
  # the end-to-end tests, and bench_tty.py
  tmux python3
  # the manual page check
  man-db groff-base
  # the fuzzers and the clang build; g++ brings the sanitizer runtimes, and the
  # unversioned runtime package follows clang
  clang libclang-rt-dev
  # make lint
  clang-format clang-tidy
  shellcheck pyflakes3
  # the end-to-end tests that slow a save down, and run it as an ordinary user
  strace util-linux
  # ACLs and extended attributes kept by a save (setfacl, getfattr)
  acl attr
  # the browser tests
  chromium
  # the real terminals, on an X server of the test's own, typed at by xdotool;
  # kitty and alacritty draw with Mesa's software OpenGL there
  xvfb xdotool imagemagick xterm stterm rxvt-unicode alacritty kitty mlterm libgl1-mesa-dri
  # and the desktops' own, GNOME Terminal on a session bus of its own
  gnome-terminal dbus-daemon
  konsole
  qterminal
  # tmux (above) and GNU screen inside xterm
  screen
  # Alacritty's EGL, which nothing else brings
  libegl1
  # xterm's fonts with the PC glyphs: the X server's built-in one has none
  xfonts-base
)

dry_run=0
if [ "${1:-}" = --dry-run ]; then
  dry_run=1
  shift
fi
profile=${1:-test}
case "$profile" in
  run) packages=("${run_packages[@]}") ;;
  build) packages=("${run_packages[@]}" "${build_packages[@]}") ;;
  web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${build_packages[@]}" "${web_packages[@]}" "${package_packages[@]}"
      "${test_packages[@]}")
    # npm comes with some builds of nodejs and as a package of its own in Debian's.
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "usage: deps.sh [--dry-run] [run|build|web|package|test]" >&2
    exit 2
    ;;
esac

# dpkg's status word, not the whole status line: a configured package that
# only waits for its triggers, while another apt run works, is there.
installed() {
  dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qxE 'installed|triggers-(pending|awaited)'
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  [ $dry_run -eq 1 ] && echo "$profile: nothing to install"
  exit 0
fi
if [ $dry_run -eq 1 ]; then
  echo "$profile: would install ${missing[*]}"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These Debian packages are missing, and installing them takes root or sudo." >&2
  echo "Please ask your administrator to install: ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
# Another apt run holds the lock for a while; wait for it rather than fail.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}"
