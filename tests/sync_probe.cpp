// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into a Vantrel process by tst_runtime: writes each call that
   makes a file durable or gives it its name to the file $SYNC_PROBE_LOG,
   one line each, in the order they were made, then makes the call:
     sync <fd>            fdatasync
     fsync <path>         fsync, with the path the descriptor stands for
     link <from> <to>     linkat, link
     rename <from> <to>   rename, renameat, renameat2
   With SYNC_PROBE_FAIL_FIRST set, the process's first fdatasync fails with
   EIO without flushing anything, as after a write error on the disk.
   SYNC_PROBE_NO_TMPFILE and SYNC_PROBE_PLANT change how files are made
   (see probed_open below), and SYNC_PROBE_APPEAR makes a file appear at
   the last moment (see appear below). */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {

static void note(const char* format, const char* a, const char* b)
{
    const char* log = getenv("SYNC_PROBE_LOG");
    if (!log)
        return;
    FILE* out = fopen(log, "a");
    if (!out)
        return;
    fprintf(out, format, a, b);
    fputc('\n', out);
    fclose(out);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    char number[16];
    snprintf(number, sizeof number, "%d", fd);
    note("sync %s%s", number, "");
    static int calls;
    if (__atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST) == 1 && getenv("SYNC_PROBE_FAIL_FIRST")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    char self[64], path[4096];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(self, path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    note("fsync %s%s", path, "");
    return real(fd);
}

/* With SYNC_PROBE_APPEAR set to a path, another program makes a file there,
   holding "made meanwhile\r\n", at the last moment: after this process has
   looked for one and just before the link or rename that is to give a file
   of its own that name (the last part of the path; the folder may be
   spelled otherwise). Once in the process's life. */
static void appear(const char* to)
{
    const char* path = getenv("SYNC_PROBE_APPEAR");
    if (!path)
        return;
    const char* name = strrchr(path, '/');
    const char* given = strrchr(to, '/');
    if (strcmp(name ? name + 1 : path, given ? given + 1 : to) != 0)
        return;
    static int appeared;
    if (__atomic_exchange_n(&appeared, 1, __ATOMIC_SEQ_CST) != 0)
        return;
    const int fd = open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    static const char text[] = "made meanwhile\r\n";
    if (write(fd, text, sizeof text - 1) != (ssize_t)(sizeof text - 1))
        note("appear %s failed%s", path, "");
    close(fd);
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    note("link %s %s", oldpath, newpath);
    appear(newpath);
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int link(const char* oldpath, const char* newpath)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    note("link %s %s", oldpath, newpath);
    appear(newpath);
    return real(oldpath, newpath);
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    note("rename %s %s", from, to);
    appear(to);
    return real(from, to);
}

int renameat(int olddirfd, const char* from, int newdirfd, const char* to)
{
    static int (*real)(int, const char*, int, const char*);
    if (!real)
        real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    note("rename %s %s", from, to);
    appear(to);
    return real(olddirfd, from, newdirfd, to);
}

/* With SYNC_PROBE_NO_TMPFILE set, an unnamed file (O_TMPFILE) is refused
   with EOPNOTSUPP, as file systems without them do, so the writer takes a
   hidden name of its own instead. With SYNC_PROBE_PLANT set to a path as
   well, the first such name is taken just before the writer creates it, by
   a symbolic link to that path, as a hostile user sharing the folder could. */
static int probed_open(int (*real)(const char*, int, ...), const char* path, int flags, mode_t mode)
{
    if (getenv("SYNC_PROBE_NO_TMPFILE")) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        const char* plant = getenv("SYNC_PROBE_PLANT");
        const char* base = strrchr(path, '/');
        base = base ? base + 1 : path;
        static int planted;
        if (plant && (flags & O_CREAT) && strncmp(base, ".~", 2) == 0
            && __atomic_exchange_n(&planted, 1, __ATOMIC_SEQ_CST) == 0)
            symlink(plant, path);
    }
    return real(path, flags, mode);
}

static mode_t mode_of(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

#define PROBED_OPEN(name)                                                                                              \
    int name(const char* path, int flags, ...)                                                                         \
    {                                                                                                                  \
        static int (*real)(const char*, int, ...);                                                                     \
        if (!real)                                                                                                     \
            real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name);                                            \
        va_list arguments;                                                                                             \
        va_start(arguments, flags);                                                                                    \
        const mode_t mode = mode_of(flags, arguments);                                                                 \
        va_end(arguments);                                                                                             \
        return probed_open(real, path, flags, mode);                                                                   \
    }
PROBED_OPEN(open)
PROBED_OPEN(open64)
#undef PROBED_OPEN

} // extern "C"
