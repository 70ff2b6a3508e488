/* Fault injection for the end-to-end tests, by LD_PRELOAD: the calls named
 * in KELTUN_FAIL (a comma-separated list of fsync, pwrite, fsetxattr, malloc)
 * fail, the first two with EIO, fsetxattr with EPERM. Everything else passes.
 * malloc fails once only, as a moment of low memory would: the first call
 * after the first tcgetattr, tcsetattr or read (KELTUN_FAIL_AFTER names
 * which), so that a point in the start or the run can be chosen without
 * counting allocations. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

static int failing(const char* name) {
  const char* list = getenv("KELTUN_FAIL");
  if (!list) return 0;
  const size_t n = strlen(name);
  for (const char* p = list; (p = strstr(p, name)) != NULL; p += n)
    if ((p == list || p[-1] == ',') && (p[n] == '\0' || p[n] == ',')) return 1;
  return 0;
}

int fsync(int fd) {
  if (failing("fsync")) {
    errno = EIO;
    return -1;
  }
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real(fd);
}

static ssize_t pwrite_through(const char* sym, int fd, const void* buf, size_t count, off_t offset) {
  if (failing("pwrite")) {
    errno = EIO;
    return -1;
  }
  ssize_t (*real)(int, const void*, size_t, off_t) =
      (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, sym);
  return real(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  return pwrite_through("pwrite", fd, buf, count, offset);
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  return pwrite_through("pwrite64", fd, buf, count, offset);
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
