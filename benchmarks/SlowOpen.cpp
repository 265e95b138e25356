// Preloaded into a process (LD_PRELOAD), makes it read a folder as it reads
// one on a school's file server: every open of a file or folder under
// $MK_SLOW_ROOT, and every look-up of a name there (stat and the like), waits
// 1 ms, a round trip to the server, before it is made. What a descriptor
// already open tells (fstat) costs nothing more: the server sent it with the
// open. With $MK_SLOW_COUNT naming a file, the opens and the look-ups that
// waited are written there ("opens look-ups") when the process ends: their
// sum in milliseconds is what reading the class costs when no two of them
// wait at the same time.
//
// No Qt here: the library is loaded into the process before anything of it
// has started, and must not bring a second copy of what the program links.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<long> slowOpens{0}, slowLookups{0};

struct Root {
  char given[PATH_MAX] = "";  // as the variable names it, no trailing slash
  char real[PATH_MAX] = "";   // the same with its links resolved
};

// The root the delay applies to; both names empty when there is none.
const Root& root() {
  static const Root value = [] {
    Root r;
    const char* given = getenv("MK_SLOW_ROOT");
    if (!given || !*given || strlen(given) >= PATH_MAX) return r;
    strcpy(r.given, given);
    for (size_t n = strlen(r.given); n > 1 && r.given[n - 1] == '/'; --n) r.given[n - 1] = '\0';
    if (!realpath(r.given, r.real)) strcpy(r.real, r.given);
    return r;
  }();
  return value;
}

bool startsWith(const char* path, const char* folder) {
  const size_t n = strlen(folder);
  return n > 0 && strncmp(path, folder, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

// An absolute path is taken as written (the program names files from the
// folder it was given) and, a folder's descriptor being known only by its
// resolved path, also against the root's resolved path.
bool under(const char* path) {
  return startsWith(path, root().given) || startsWith(path, root().real);
}

// Whether `path`, taken relative to the folder `dirfd` as openat takes it,
// lies under the root.
bool slowPath(int dirfd, const char* path) {
  if (!path || !*path || !*root().given) return false;
  if (path[0] == '/') return under(path);
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (!getcwd(base, sizeof base)) return false;
  } else {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = readlink(link, base, sizeof base - 1);
    if (n <= 0) return false;
    base[n] = '\0';
  }
  return under(base);
}

enum class Call { Open, Lookup };

void wait(int dirfd, const char* path, Call call = Call::Open) {
  if (!slowPath(dirfd, path)) return;
  (call == Call::Open ? slowOpens : slowLookups).fetch_add(1, std::memory_order_relaxed);
  timespec ms{0, 1000000};
  while (nanosleep(&ms, &ms) != 0) {
  }
}

// The mode argument, present only when the flags create a file.
mode_t modeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void writeCount() {
  const char* file = getenv("MK_SLOW_COUNT");
  if (!file || !*file) return;
  if (FILE* f = fopen(file, "w")) {
    fprintf(f, "%ld %ld\n", slowOpens.load(), slowLookups.load());
    fclose(f);
  }
}

}  // namespace

extern "C" {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using OpenCheckedFn = int (*)(const char*, int);
using OpenAtCheckedFn = int (*)(int, const char*, int);

#define MK_SLOW_OPEN(name)                          \
  int name(const char* path, int flags, ...) {      \
    static const OpenFn real = next<OpenFn>(#name); \
    va_list args;                                   \
    va_start(args, flags);                          \
    const mode_t mode = modeOf(flags, args);        \
    va_end(args);                                   \
    wait(AT_FDCWD, path);                           \
    return real(path, flags, mode);                 \
  }

#define MK_SLOW_OPENAT(name)                              \
  int name(int dirfd, const char* path, int flags, ...) { \
    static const OpenAtFn real = next<OpenAtFn>(#name);   \
    va_list args;                                         \
    va_start(args, flags);                                \
    const mode_t mode = modeOf(flags, args);              \
    va_end(args);                                         \
    wait(dirfd, path);                                    \
    return real(dirfd, path, flags, mode);                \
  }

// The checked forms a program built with _FORTIFY_SOURCE calls instead.
#define MK_SLOW_OPEN_CHECKED(name)                                \
  int name(const char* path, int flags) {                         \
    static const OpenCheckedFn real = next<OpenCheckedFn>(#name); \
    wait(AT_FDCWD, path);                                         \
    return real(path, flags);                                     \
  }

#define MK_SLOW_OPENAT_CHECKED(name)                                  \
  int name(int dirfd, const char* path, int flags) {                  \
    static const OpenAtCheckedFn real = next<OpenAtCheckedFn>(#name); \
    wait(dirfd, path);                                                \
    return real(dirfd, path, flags);                                  \
  }

MK_SLOW_OPEN(open)
MK_SLOW_OPEN(open64)
MK_SLOW_OPENAT(openat)
MK_SLOW_OPENAT(openat64)
MK_SLOW_OPEN_CHECKED(__open_2)
MK_SLOW_OPEN_CHECKED(__open64_2)
MK_SLOW_OPENAT_CHECKED(__openat_2)
MK_SLOW_OPENAT_CHECKED(__openat64_2)

DIR* opendir(const char* path) {
  static const auto real = next<DIR* (*)(const char*)>("opendir");
  wait(AT_FDCWD, path);
  return real(path);
}

// Look-ups by name. A path naming nothing (AT_EMPTY_PATH on a descriptor)
// is a question about an open file and is answered without waiting.
#define MK_SLOW_STAT(name, Stat)                                              \
  int name(const char* path, struct Stat* buf) {                              \
    static const auto real = next<int (*)(const char*, struct Stat*)>(#name); \
    wait(AT_FDCWD, path, Call::Lookup);                                       \
    return real(path, buf);                                                   \
  }

#define MK_SLOW_STATAT(name, Stat)                                                      \
  int name(int dirfd, const char* path, struct Stat* buf, int flags) {                  \
    static const auto real = next<int (*)(int, const char*, struct Stat*, int)>(#name); \
    wait(dirfd, path, Call::Lookup);                                                    \
    return real(dirfd, path, buf, flags);                                               \
  }

MK_SLOW_STAT(stat, stat)
MK_SLOW_STAT(stat64, stat64)
MK_SLOW_STAT(lstat, stat)
MK_SLOW_STAT(lstat64, stat64)
MK_SLOW_STATAT(fstatat, stat)
MK_SLOW_STATAT(fstatat64, stat64)

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buf) {
  static const auto real =
      next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
  wait(dirfd, path, Call::Lookup);
  return real(dirfd, path, flags, mask, buf);
}

}  // extern "C"
