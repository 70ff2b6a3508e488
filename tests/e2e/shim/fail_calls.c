/* Fault injection for the end-to-end tests, by LD_PRELOAD.
 *
 * KELTUN_FAIL, a comma-separated list: fsync, pwrite and write fail with
 * EIO, fsetxattr with EPERM; "NAME@N" fails a call from its Nth on (write
 * counts only writes to regular files, so the terminal's pass). "reuse"
 * swaps a TESTBOX.BAS device node for /dev/full's between the look and the
 * open, keeping the inode number, as a file system that reuses a freed inode
 * would. malloc fails once only, as a moment of low memory would: the first
 * call after the first tcgetattr, tcsetattr or read (KELTUN_FAIL_AFTER names
 * which), so that a point in the start or the run can be chosen without
 * counting allocations.
 *
 * KELTUN_EINTR, a comma-separated list of fsync, ftruncate, write, pwrite and
 * pread: each call on a regular file is interrupted (EINTR) before it is let
 * through.
 *
 * KELTUN_LOG, a file: the mode of a temporary .TESTBOX.BAS.* as created, and
 * its mode and owner when its first byte is written. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

/* 0 when `name` is not in the list `var` names, else the call from which it
 * fails (1 unless "name@N" says otherwise). */
static long listed(const char* var, const char* name) {
  const char* list = getenv(var);
  if (!list) return 0;
  const size_t n = strlen(name);
  for (const char* p = list; (p = strstr(p, name)) != NULL; p += n) {
    if (p != list && p[-1] != ',') continue;
    if (p[n] == '\0' || p[n] == ',') return 1;
    if (p[n] == '@') return strtol(p + n + 1, NULL, 10);
  }
  return 0;
}

static int failing(const char* name) { return listed("KELTUN_FAIL", name) != 0; }

static int regular(int fd) {
  struct stat st;
  int (*real)(int, struct stat*) = REAL("fstat", int (*)(int, struct stat*));
  return real(fd, &st) == 0 && S_ISREG(st.st_mode);
}

/* Nonzero when this call of `name` on `fd` is to fail: with EIO from its
 * listed call on, or with EINTR every other call. */
static int fault(const char* name, int fd, long* calls, int* err) {
  if (!regular(fd)) return 0;
  const long from = listed("KELTUN_FAIL", name);
  ++*calls;
  if (from > 0 && *calls >= from) {
    *err = EIO;
    return 1;
  }
  if (listed("KELTUN_EINTR", name) && *calls % 2 == 1) {
    *err = EINTR;
    return 1;
  }
  return 0;
}

/* The temporary file whose first write is still to be logged. */
static int logged_fd = -1;

static void log_mode(const char* what, int fd) {
  const char* path = getenv("KELTUN_LOG");
  struct stat st;
  int (*real)(int, struct stat*) = REAL("fstat", int (*)(int, struct stat*));
  if (!path || real(fd, &st) != 0) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fprintf(f, "%s %o %u:%u\n", what, (unsigned)(st.st_mode & 07777), (unsigned)st.st_uid, (unsigned)st.st_gid);
  fclose(f);
}

static const char* base_name(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

/* The fd of the swapped node and the inode number it is to show. */
static int reused_fd = -1;
static ino_t reused_ino;

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  int swapped = 0;
  ino_t ino = 0;
  struct stat st;
  if (failing("reuse") && reused_fd < 0 && strcmp(base_name(path), "TESTBOX.BAS") == 0 &&
      lstat(path, &st) == 0 && S_ISCHR(st.st_mode) && unlink(path) == 0 &&
      mknod(path, S_IFCHR | (st.st_mode & 07777), makedev(1, 7)) == 0) {
    swapped = 1;
    ino = st.st_ino;
  }
  int (*real)(const char*, int, ...) = REAL("open", int (*)(const char*, int, ...));
  const int fd = real(path, flags, mode);
  if (fd >= 0 && swapped) {
    reused_fd = fd;
    reused_ino = ino;
  }
  if (fd >= 0 && (flags & O_CREAT) && strncmp(base_name(path), ".TESTBOX.BAS.", 13) == 0) {
    log_mode("created", fd);
    logged_fd = fd;
  }
  return fd;
}

/* The same call where the program asks for large files. */
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int fstat(int fd, struct stat* st) {
  int (*real)(int, struct stat*) = REAL("fstat", int (*)(int, struct stat*));
  const int r = real(fd, st);
  if (r == 0 && fd == reused_fd) st->st_ino = reused_ino;
  return r;
}
/* One and the same structure on the 64-bit systems the tests run on. */
int fstat64(int fd, struct stat64* st) { return fstat(fd, (struct stat*)st); }

int close(int fd) {
  if (fd == reused_fd) reused_fd = -1;
  if (fd == logged_fd) logged_fd = -1;
  return REAL("close", int (*)(int))(fd);
}

int fsync(int fd) {
  static long calls;
  int err = 0;
  if (fault("fsync", fd, &calls, &err)) {
    errno = err;
    return -1;
  }
  return REAL("fsync", int (*)(int))(fd);
}

int ftruncate(int fd, off_t length) {
  static long calls;
  int err = 0;
  if (fault("ftruncate", fd, &calls, &err)) {
    errno = err;
    return -1;
  }
  return REAL("ftruncate", int (*)(int, off_t))(fd, length);
}

ssize_t write(int fd, const void* buf, size_t count) {
  static long calls;
  int err = 0;
  if (fault("write", fd, &calls, &err)) {
    errno = err;
    return -1;
  }
  if (fd == logged_fd) {
    log_mode("written", fd);
    logged_fd = -1;
  }
  return REAL("write", ssize_t(*)(int, const void*, size_t))(fd, buf, count);
}

static ssize_t pwrite_through(const char* sym, int fd, const void* buf, size_t count, off_t offset) {
  static long calls;
  int err = 0;
  if (fault("pwrite", fd, &calls, &err)) {
    errno = err;
    return -1;
  }
  return REAL(sym, ssize_t(*)(int, const void*, size_t, off_t))(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  return pwrite_through("pwrite", fd, buf, count, offset);
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  return pwrite_through("pwrite64", fd, buf, count, offset);
}

static ssize_t pread_through(const char* sym, int fd, void* buf, size_t count, off_t offset) {
  static long calls;
  int err = 0;
  if (fault("pread", fd, &calls, &err)) {
    errno = err;
    return -1;
  }
  return REAL(sym, ssize_t(*)(int, void*, size_t, off_t))(fd, buf, count, offset);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) { return pread_through("pread", fd, buf, count, offset); }
ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  return pread_through("pread64", fd, buf, count, offset);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (failing("fsetxattr")) {
    errno = EPERM;
    return -1;
  }
  int (*real)(int, const char*, const void*, size_t, int) =
      (int (*)(int, const char*, const void*, size_t, int))dlsym(RTLD_NEXT, "fsetxattr");
  return real(fd, name, value, size, flags);
}

/* 0: not yet, 1: the next malloc fails, 2: done. */
static int malloc_state;
extern void* __libc_malloc(size_t size);

void* malloc(size_t size) {
  if (malloc_state == 1) {
    malloc_state = 2;
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}

static void reached(const char* name) {
  if (malloc_state != 0 || !failing("malloc")) return;
  const char* after = getenv("KELTUN_FAIL_AFTER");
  if (after && strcmp(after, name) == 0) malloc_state = 1;
}

int tcgetattr(int fd, struct termios* t) {
  int (*real)(int, struct termios*) = (int (*)(int, struct termios*))dlsym(RTLD_NEXT, "tcgetattr");
  const int r = real(fd, t);
  reached("tcgetattr");
  return r;
}

int tcsetattr(int fd, int action, const struct termios* t) {
  int (*real)(int, int, const struct termios*) =
      (int (*)(int, int, const struct termios*))dlsym(RTLD_NEXT, "tcsetattr");
  const int r = real(fd, action, t);
  reached("tcsetattr");
  return r;
}

ssize_t read(int fd, void* buf, size_t count) {
  ssize_t (*real)(int, void*, size_t) = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  const ssize_t r = real(fd, buf, count);
  const int saved = errno;
  reached("read");
  errno = saved;
  return r;
}
