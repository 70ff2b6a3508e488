// The program's file calls in the browser, in place of emscripten's file
// system: one flat directory in memory, the current one, holding TESTBOX.BAS
// and a save's temporary file. A save is what POSIX makes it (a new file,
// written, synced, renamed over the old), and the page hears of each change
// (page/storage.js keeps the file in localStorage). The rest of emscripten's
// file system would cost the page its start-up and a third of its script.
//
// Calls with a path take "NAME", "./NAME" or "/NAME"; "." and "/" are the
// directory, and anything deeper is not there.

var KeltunDisk = {
  $KELTUN_DISK__postset: 'Module.keltunDisk = KELTUN_DISK;',
  $KELTUN_DISK: {
    files: {},  // name: { data, size, ino, mtime }, data grown in steps
    fds: {},  // fd: { name (null for the directory), flags, pos }
    nextFd: 3,
    nextIno: 1,
    // The page's: called with a file's name after a rename onto it or the
    // close of a descriptor that wrote it.
    changed: null,

    // A 64-bit offset passed as two 32-bit halves.
    offset: function(low, high) {
      return high * 4294967296 + (low >>> 0);
    },
    name: function(path) {
      var name = path.replace(/^(\.?\/)+/, '');
      if (name === '.' || name === '') return '';
      return name.indexOf('/') < 0 ? name : null;
    },
    // For the page: the file's bytes (a copy), or null.
    get: function(name) {
      var f = KELTUN_DISK.files[name];
      return f ? f.data.slice(0, f.size) : null;
    },
    put: function(name, bytes) {
      KELTUN_DISK.files[name] = { data: Uint8Array.from(bytes), size: bytes.length, ino: KELTUN_DISK.nextIno++, mtime: Date.now() };
    },
    // What tells one version of a file from the next, or null.
    stamp: function(name) {
      var f = KELTUN_DISK.files[name];
      return f ? f.ino + ':' + f.mtime + ':' + f.size : null;
    },
    tell: function(name) {
      if (KELTUN_DISK.changed) KELTUN_DISK.changed(name);
    },
    write: function(f, at, bytes) {
      var end = at + bytes.length;
      if (end > f.data.length) {
        var grown = new Uint8Array(Math.max(end, 2 * f.data.length, 256));
        grown.set(f.data.subarray(0, f.size));
        f.data = grown;
      }
      if (at > f.size) f.data.fill(0, f.size, at);
      f.data.set(bytes, at);
      f.size = Math.max(f.size, end);
      f.mtime = Date.now();
      f.written = true;
    },
    stat: function(name, buf) {
      var dir = name === '';
      var f = dir ? null : KELTUN_DISK.files[name];
      if (!dir && !f) return -{{{ cDefine('ENOENT') }}};
      var mode = dir ? {{{ cDefine('S_IFDIR') }}} | 511 : {{{ cDefine('S_IFREG') }}} | 438;
      var size = dir ? 4096 : f.size;
      var seconds = dir ? 0 : (f.mtime / 1000) | 0;
      HEAPU8.fill(0, buf, buf + {{{ C_STRUCTS.stat.__size__ }}});
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_dev, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.__st_ino_truncated, 'dir ? 0 : f.ino', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mode, 'mode', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_nlink, '1', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_size, 'size', 'i64') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blksize, '4096', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_blocks, 'Math.ceil(size / 512)', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_atim.tv_sec, 'seconds', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_mtim.tv_sec, 'seconds', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ctim.tv_sec, 'seconds', 'i32') }}};
      {{{ makeSetValue('buf', C_STRUCTS.stat.st_ino, 'dir ? 0 : f.ino', 'i64') }}};
      return 0;
    },
    // The bytes of `iovcnt` buffers at `iov`, as one array.
    gather: function(iov, iovcnt) {
      var parts = [];
      var total = 0;
      for (var i = 0; i < iovcnt; i++) {
        var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
        var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}};
        iov += {{{ C_STRUCTS.iovec.__size__ }}};
        parts.push(HEAPU8.subarray(ptr, ptr + len));
        total += len;
      }
      if (parts.length === 1) return parts[0];
      var out = new Uint8Array(total);
      for (var j = 0, at = 0; j < parts.length; at += parts[j].length, j++) out.set(parts[j], at);
      return out;
    },
    // The file open on `fd` for writing, or a negative errno.
    writable: function(fd) {
      var d = KELTUN_DISK.fds[fd];
      if (!d) return -{{{ cDefine('EBADF') }}};
      if (d.name === null) return -{{{ cDefine('EISDIR') }}};
      if ((d.flags & {{{ cDefine('O_ACCMODE') }}}) === {{{ cDefine('O_RDONLY') }}}) return -{{{ cDefine('EBADF') }}};
      var f = KELTUN_DISK.files[d.name];
      return f || -{{{ cDefine('EBADF') }}};  // unlinked while open: gone with it
    },
  },

  __syscall_open__deps: ['$KELTUN_DISK'],
  __syscall_open: function(path, flags, varargs) {
    var name = KELTUN_DISK.name(UTF8ToString(path));
    if (name === null) return -{{{ cDefine('ENOENT') }}};
    var access = flags & {{{ cDefine('O_ACCMODE') }}};
    if (name === '') {
      if (access !== {{{ cDefine('O_RDONLY') }}} || flags & {{{ cDefine('O_CREAT') }}}) return -{{{ cDefine('EISDIR') }}};
    } else {
      var f = KELTUN_DISK.files[name];
      if (f && flags & {{{ cDefine('O_CREAT') }}} && flags & {{{ cDefine('O_EXCL') }}}) return -{{{ cDefine('EEXIST') }}};
      if (flags & {{{ cDefine('O_DIRECTORY') }}}) return -{{{ cDefine('ENOTDIR') }}};
      if (!f) {
        if (!(flags & {{{ cDefine('O_CREAT') }}})) return -{{{ cDefine('ENOENT') }}};
        KELTUN_DISK.put(name, []);
        KELTUN_DISK.files[name].written = true;
      } else if (flags & {{{ cDefine('O_TRUNC') }}} && access !== {{{ cDefine('O_RDONLY') }}}) {
        f.size = 0;
        f.written = true;
      }
    }
    var fd = KELTUN_DISK.nextFd++;
    KELTUN_DISK.fds[fd] = { name: name === '' ? null : name, flags: flags, pos: 0 };
    return fd;
  },
  __syscall_unlink__deps: ['$KELTUN_DISK'],
  __syscall_unlink: function(path) {
    var name = KELTUN_DISK.name(UTF8ToString(path));
    if (name === '') return -{{{ cDefine('EISDIR') }}};
    if (name === null || !KELTUN_DISK.files[name]) return -{{{ cDefine('ENOENT') }}};
    delete KELTUN_DISK.files[name];
    return 0;
  },
  __syscall_rename__deps: ['$KELTUN_DISK'],
  __syscall_rename: function(oldPath, newPath) {
    var from = KELTUN_DISK.name(UTF8ToString(oldPath));
    var to = KELTUN_DISK.name(UTF8ToString(newPath));
    if (from === '' || to === '') return -{{{ cDefine('EBUSY') }}};
    if (from === null || to === null || !KELTUN_DISK.files[from]) return -{{{ cDefine('ENOENT') }}};
    if (from === to) return 0;
    KELTUN_DISK.files[to] = KELTUN_DISK.files[from];
    delete KELTUN_DISK.files[from];
    // A descriptor still open follows its file.
    for (var fd in KELTUN_DISK.fds) if (KELTUN_DISK.fds[fd].name === from) KELTUN_DISK.fds[fd].name = to;
    KELTUN_DISK.tell(to);
    return 0;
  },
  __syscall_lstat64__deps: ['$KELTUN_DISK'],
  __syscall_lstat64: function(path, buf) {
    var name = KELTUN_DISK.name(UTF8ToString(path));
    return name === null ? -{{{ cDefine('ENOENT') }}} : KELTUN_DISK.stat(name, buf);
  },
  __syscall_fstat64__deps: ['$KELTUN_DISK'],
  __syscall_fstat64: function(fd, buf) {
    var d = KELTUN_DISK.fds[fd];
    if (!d) return -{{{ cDefine('EBADF') }}};
    return KELTUN_DISK.stat(d.name === null ? '' : d.name, buf);
  },
  __syscall_fstatat64__deps: ['$KELTUN_DISK'],
  __syscall_fstatat64: function(dirfd, path, buf, flags) {
    var name = KELTUN_DISK.name(UTF8ToString(path));
    return name === null ? -{{{ cDefine('ENOENT') }}} : KELTUN_DISK.stat(name, buf);
  },
  __syscall_faccessat__deps: ['$KELTUN_DISK'],
  __syscall_faccessat: function(dirfd, path, amode, flags) {
    var name = KELTUN_DISK.name(UTF8ToString(path));
    if (name === null || (name !== '' && !KELTUN_DISK.files[name])) return -{{{ cDefine('ENOENT') }}};
    return 0;
  },
  // No symlinks here.
  __syscall_readlink: function(path, buf, bufsize) {
    return -{{{ cDefine('EINVAL') }}};
  },
  __syscall_getcwd: function(buf, size) {
    if (size < 2) return -{{{ cDefine('ERANGE') }}};
    stringToUTF8('/', buf, size);
    return buf;
  },
  __syscall_ftruncate64__deps: ['$KELTUN_DISK'],
  __syscall_ftruncate64: function(fd, low, high) {
    var f = KELTUN_DISK.writable(fd);
    if (typeof f === 'number') return f === -{{{ cDefine('EBADF') }}} ? -{{{ cDefine('EINVAL') }}} : f;
    var size = KELTUN_DISK.offset(low, high);
    if (size < 0) return -{{{ cDefine('EINVAL') }}};
    if (size > f.size) KELTUN_DISK.write(f, size, []);
    f.size = size;
    f.mtime = Date.now();
    f.written = true;
    return 0;
  },
  // One user, one mode: owners and permission bits stay as they are.
  __syscall_chmod: function(path, mode) {
    return 0;
  },
  __syscall_fchmod: function(fd, mode) {
    return 0;
  },
  __syscall_chown32: function(path, owner, group) {
    return 0;
  },
  __syscall_fchown32: function(fd, owner, group) {
    return 0;
  },
  __syscall_fcntl64__deps: ['$KELTUN_DISK'],
  __syscall_fcntl64: function(fd, cmd, varargs) {
    var d = KELTUN_DISK.fds[fd];
    if (!d) return -{{{ cDefine('EBADF') }}};
    if (cmd === {{{ cDefine('F_GETFL') }}}) return d.flags;
    return 0;
  },

  fd_write__deps: ['$KELTUN_DISK'],
  fd_write__sig: 'iiiii',
  fd_write: function(fd, iov, iovcnt, pnum) {
    var bytes = KELTUN_DISK.gather(iov, iovcnt);
    if (fd === 1 || fd === 2) {
      var text = UTF8ArrayToString(bytes, 0).replace(/\n$/, '');
      if (text) (fd === 1 ? out : err)(text);
    } else {
      var f = KELTUN_DISK.writable(fd);
      if (typeof f === 'number') return -f;
      var d = KELTUN_DISK.fds[fd];
      var at = d.flags & {{{ cDefine('O_APPEND') }}} ? f.size : d.pos;
      KELTUN_DISK.write(f, at, bytes);
      d.pos = at + bytes.length;
    }
    {{{ makeSetValue('pnum', 0, 'bytes.length', 'i32') }}};
    return 0;
  },
  fd_pwrite__deps: ['$KELTUN_DISK'],
  fd_pwrite: function(fd, iov, iovcnt, offset_low, offset_high, pnum) {
    var f = KELTUN_DISK.writable(fd);
    if (typeof f === 'number') return -f;
    var bytes = KELTUN_DISK.gather(iov, iovcnt);
    KELTUN_DISK.write(f, KELTUN_DISK.offset(offset_low, offset_high), bytes);
    {{{ makeSetValue('pnum', 0, 'bytes.length', 'i32') }}};
    return 0;
  },
  fd_pread__deps: ['$KELTUN_DISK'],
  fd_pread: function(fd, iov, iovcnt, offset_low, offset_high, pnum) {
    var d = KELTUN_DISK.fds[fd];
    if (!d) return {{{ cDefine('EBADF') }}};
    if (d.name === null) return {{{ cDefine('EISDIR') }}};
    if ((d.flags & {{{ cDefine('O_ACCMODE') }}}) === {{{ cDefine('O_WRONLY') }}}) return {{{ cDefine('EBADF') }}};
    var f = KELTUN_DISK.files[d.name];
    var at = KELTUN_DISK.offset(offset_low, offset_high);
    var got = 0;
    for (var i = 0; i < iovcnt && f; i++) {
      var ptr = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
      var len = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}};
      iov += {{{ C_STRUCTS.iovec.__size__ }}};
      var part = f.data.subarray(Math.min(at, f.size), Math.min(at + len, f.size));
      HEAPU8.set(part, ptr);
      got += part.length;
      at += part.length;
      if (part.length < len) break;
    }
    {{{ makeSetValue('pnum', 0, 'got', 'i32') }}};
    return 0;
  },
  fd_seek__deps: ['$KELTUN_DISK'],
  fd_seek: function(fd, offset_low, offset_high, whence, newOffset) {
    var d = KELTUN_DISK.fds[fd];
    if (!d) return {{{ cDefine('EBADF') }}};
    var offset = KELTUN_DISK.offset(offset_low, offset_high);
    var f = d.name === null ? null : KELTUN_DISK.files[d.name];
    var base = whence === {{{ cDefine('SEEK_SET') }}} ? 0 : whence === {{{ cDefine('SEEK_CUR') }}} ? d.pos : f ? f.size : 0;
    if (base + offset < 0) return {{{ cDefine('EINVAL') }}};
    d.pos = base + offset;
    {{{ makeSetValue('newOffset', '0', 'd.pos', 'i64') }}};
    return 0;
  },
  fd_close__deps: ['$KELTUN_DISK'],
  fd_close__sig: 'ii',
  fd_close: function(fd) {
    var d = KELTUN_DISK.fds[fd];
    if (!d) return {{{ cDefine('EBADF') }}};
    delete KELTUN_DISK.fds[fd];
    var f = d.name === null ? null : KELTUN_DISK.files[d.name];
    if (f && f.written) {
      f.written = false;
      KELTUN_DISK.tell(d.name);
    }
    return 0;
  },
  // Nothing lies between memory and the page's storage.
  fd_sync__deps: ['$KELTUN_DISK'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return KELTUN_DISK.fds[fd] ? 0 : {{{ cDefine('EBADF') }}};
  },
  fd_fdstat_get__deps: ['$KELTUN_DISK'],
  fd_fdstat_get__sig: 'iii',
  fd_fdstat_get: function(fd, pbuf) {
    var d = KELTUN_DISK.fds[fd];
    var type = fd <= 2 ? {{{ cDefine('__WASI_FILETYPE_CHARACTER_DEVICE') }}} :
               !d ? -1 :
               d.name === null ? {{{ cDefine('__WASI_FILETYPE_DIRECTORY') }}} : {{{ cDefine('__WASI_FILETYPE_REGULAR_FILE') }}};
    if (type < 0) return {{{ cDefine('EBADF') }}};
    HEAPU8.fill(0, pbuf, pbuf + {{{ C_STRUCTS.__wasi_fdstat_t.__size__ }}});
    {{{ makeSetValue('pbuf', C_STRUCTS.__wasi_fdstat_t.fs_filetype, 'type', 'i8') }}};
    return 0;
  },
};

mergeInto(LibraryManager.library, KeltunDisk);
