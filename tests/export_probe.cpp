// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into `vantrel --export-server` and `vantrel --import` by
   tst_server and tst_import, beside sync_probe (whose log it shares,
   $SYNC_PROBE_LOG):
     syncfs <folder>      each syncfs, with the folder its descriptor names
     stderr               each fprintf to the standard error (the summary)
   With READ_PROBE_FAIL set to a file name, every read of a file of that
   name past its first bytes fails with EIO, as a disk's bad sector does.
   With WRITE_PROBE_FULL set to a folder's path (as the system names it),
   every write to a file in that folder fails with ENOSPC, as when the disk
   mounted there is full; files elsewhere are written as usual. */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {

// The path a descriptor stands for, as /proc names it.
static void path_of(int fd, char* path, size_t size)
{
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(self, path, size - 1);
    path[n > 0 ? n : 0] = '\0';
}

static void record(const char* what, int fd)
{
    const char* log = getenv("SYNC_PROBE_LOG");
    if (!log)
        return;
    char path[4096] = "";
    if (fd >= 0)
        path_of(fd, path, sizeof path);
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    dprintf(out, fd >= 0 ? "%s %s\n" : "%s%s\n", what, path);
    close(out);
}

int syncfs(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "syncfs");
    const int result = real(fd);
    record("syncfs", fd);
    return result;
}

// The summary is one fprintf to stderr (fortified builds call the _chk one).
static int noted(FILE* stream, const char* format, va_list arguments)
{
    if (stream == stderr)
        record("stderr", -1);
    return vfprintf(stream, format, arguments);
}

int fprintf(FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = noted(stream, format, arguments);
    va_end(arguments);
    return result;
}

int __fprintf_chk(FILE* stream, int, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = noted(stream, format, arguments);
    va_end(arguments);
    return result;
}

ssize_t write(int fd, const void* data, size_t size)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* full = getenv("WRITE_PROBE_FULL");
    if (full && size > 0) {
        // An unnamed file reads as "<folder>/#<number> (deleted)".
        char path[4096];
        path_of(fd, path, sizeof path);
        const char* slash = strrchr(path, '/');
        if (slash && size_t(slash - path) == strlen(full) && strncmp(path, full, size_t(slash - path)) == 0) {
            errno = ENOSPC;
            return -1;
        }
    }
    return real(fd, data, size);
}

ssize_t read(int fd, void* data, size_t size)
{
    static ssize_t (*real)(int, void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const char* name = getenv("READ_PROBE_FAIL");
    if (name && lseek(fd, 0, SEEK_CUR) > 0) {
        char path[4096];
        path_of(fd, path, sizeof path);
        const size_t length = strlen(path), nameLength = strlen(name);
        if (length > nameLength && path[length - nameLength - 1] == '/'
            && strcmp(path + length - nameLength, name) == 0) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd, data, size);
}

} // extern "C"
