// The locking rule of Linux's NFS client, stood in for on a local disk: the client carries an
// flock out as a lock of the file's bytes, so an exclusive flock through a descriptor not open
// for writing (a folder's, or a file's opened for reading) fails with EBADF. Preloaded into
// the program, it starts as on a home folder on NFS:
//   LD_PRELOAD=<build>/tests/libnfs_lock_rule.so pennyloft
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const Flock next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    const int mode = ::fcntl(fd, F_GETFL);
    if ((operation & LOCK_EX) && mode >= 0 && (mode & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return next(fd, operation);
}
