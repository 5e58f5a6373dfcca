#include "checked_write.h"

#include <sys/stat.h>
#include <unistd.h>

bool append_whole(std::FILE* out, std::string_view text) {
    const int fd = fileno(out);
    struct stat before {};
    const bool sized = std::fflush(out) == 0 && fstat(fd, &before) == 0;
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
        sized) {
        return true;
    }
    // Drop what stayed in the buffer, then cut what got through. Only a
    // regular file can be cut back.
    std::clearerr(out);
    if (sized && S_ISREG(before.st_mode)) {
        (void)std::fflush(out);
        (void)ftruncate(fd, before.st_size);
    }
    return false;
}
