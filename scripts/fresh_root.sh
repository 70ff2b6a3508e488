#!/usr/bin/env bash
# The README's commands on a fresh Debian 12: a minimal root from Debian's own
# archive (the host's Debian sources, no other apt source), a clone of one
# commit, `make test` as root with no terminal on stdin, then `make check`
# and `make package` as a new ordinary user with a clone of their own.
# Every tier must run there: KELTUN_CI=1 turns a skip for a missing tool into
# a failure. Needs root on the host (mmdebstrap, chroot, mounts).
#
# usage: fresh_root.sh [COMMIT]       the commit under test, HEAD by default
#   JOBS=N               parallel jobs inside the root (default: nproc)
#   FRESH_ROOT_DIR=DIR   where the root is made (default: a new directory in /var/tmp)
#   FRESH_ROOT_BASE=TAR  start from this root tarball instead of mmdebstrap (to iterate faster)
#   FRESH_ROOT_KEEP=1    keep the root afterwards
set -euo pipefail
fail() {
  echo "fresh_root.sh: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root on the host (mmdebstrap, chroot and mounts)"
src=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$src" rev-parse --verify "${1:-HEAD}^{commit}") || fail "no commit ${1:-HEAD} in $src"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
user=builder

stage_start=$SECONDS
stage_name=
stage() {
  [ -n "$stage_name" ] && echo "stage: $stage_name: $((SECONDS - stage_start)) s"
  stage_name=$1
  stage_start=$SECONDS
  [ -n "$stage_name" ] && echo "=== $stage_name"
  return 0
}

# The host's Debian sources as one-line entries: deb822 in debian.sources,
# the classic lines in sources.list; deb-src and every other file are left out.
debian_sources() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print "deb " u[i] " " s[j] " " (comps == "" ? "main" : comps)
        }
        types = uris = suites = comps = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
      key == "types:" { types = $0 } key == "uris:" { uris = $0 }
      key == "suites:" { suites = $0 } key == "components:" { comps = $0 }
      END { flush() }' "$f"
  fi
  if [ -f /etc/apt/sources.list ]; then
    # "deb [options] URI SUITE COMPONENTS", options dropped
    sed -E -n 's/^[ \t]*deb[ \t]+(\[[^]]*\][ \t]+)?/deb /p' /etc/apt/sources.list
  fi
}
mapfile -t sources < <(debian_sources | awk '!seen[$0]++')
[ ${#sources[@]} -gt 0 ] || fail "cannot make the root: no Debian source in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"

root=${FRESH_ROOT_DIR:-$(mktemp -d /var/tmp/keltun-root.XXXXXX)}
mkdir -p "$root"
root=$(cd "$root" && pwd)

# Whatever still runs in the root keeps its mounts busy: those processes are ours.
stop_root_processes() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  return 0
}
cleanup() {
  local status=$?
  set +e
  if [ -n "$stage_name" ]; then
    echo "stage: $stage_name: $((SECONDS - stage_start)) s, FAILED" >&2
    stage_name=
  fi
  stop_root_processes
  if findmnt -rn -o TARGET | grep -qxF "$root"; then
    umount -R "$root" 2>/dev/null || { sleep 1; umount -R -l "$root"; }
  fi
  if findmnt -rn -o TARGET | grep -q "^$root\(/\|$\)"; then
    echo "fresh_root.sh: $root is still mounted: left as it is" >&2
  elif [ "${FRESH_ROOT_KEEP:-0}" = 1 ]; then
    echo "The root is kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

stage "make the root"
if [ -n "${FRESH_ROOT_BASE:-}" ]; then
  tar -C "$root" -xf "$FRESH_ROOT_BASE" || fail "cannot make the root: $FRESH_ROOT_BASE does not unpack"
else
  if ! command -v mmdebstrap >/dev/null; then
    if ! { apt-get -o DPkg::Lock::Timeout=600 update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq mmdebstrap >/dev/null; }; then
      fail "cannot make the root: mmdebstrap does not install on this host"
    fi
  fi
  printf '  %s\n' "${sources[@]}"
  mmdebstrap --quiet --variant=minbase --include=make,git,ca-certificates bookworm "$root" "${sources[@]}" ||
    fail "cannot make the root: mmdebstrap failed (above)"
fi
if [ ! -x "$root/usr/bin/make" ] || [ ! -x "$root/usr/bin/git" ]; then
  fail "cannot make the root: no make or git in $root"
fi

# The root is a mount point of its own, so that a private mount inside works
# as on a machine; everything below is private, so nothing reaches the host.
mount --bind "$root" "$root"
mount --make-private "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"

# This network may reach the npm registry through a proxy the host trusts.
if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
chroot "$root" update-ca-certificates >/dev/null || fail "cannot make the root: update-ca-certificates failed"
environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
  KELTUN_CI=1 NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt JOBS="$jobs")
for v in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY npm_config_registry; do
  [ -n "${!v:-}" ] && environment+=("$v=${!v}")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# One bare repository with the commit as its only branch, for both clones.
git init -q --bare "$root/srv/keltun.git"
git -C "$root/srv/keltun.git" fetch -q "$src" "$commit:refs/heads/ci"
git -C "$root/srv/keltun.git" symbolic-ref HEAD refs/heads/ci
echo "commit: $(git -C "$src" log -1 --format='%h %s' "$commit")"

in_root() {
  local who=$1 home=$2
  shift 2
  chroot --userspec="$who:$who" "$root" env -i HOME="$home" USER="$who" "${environment[@]}" \
    bash -c 'cd && "$@"' bash "$@" </dev/null
}

stage "make test, as root"
in_root root /root git clone -q /srv/keltun.git keltun
in_root root /root bash -c 'cd keltun && make test JOBS=$JOBS'
echo "packages in the root: $(chroot "$root" dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed)"

stage "make check, make package, as an ordinary user"
chroot "$root" useradd -m -s /bin/bash "$user"
# The bare repository is root's: git lets another user read it only when told so.
in_root "$user" "/home/$user" git config --global --add safe.directory /srv/keltun.git
in_root "$user" "/home/$user" git clone -q /srv/keltun.git keltun
in_root "$user" "/home/$user" bash -c 'cd keltun && make check JOBS=$JOBS && make package JOBS=$JOBS'
stage ""
echo "fresh_root.sh: passed in $SECONDS s"
