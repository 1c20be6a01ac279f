#include "host/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

namespace Host {

namespace {

bool gStandardOutputClosedAtStart = false;

// Whether writes must fail as they would have on the closed descriptor.
bool failAsClosed()
{
    if (!gStandardOutputClosedAtStart) return false;
    errno = EBADF;
    return true;
}

} // namespace

void StandardOutput::guardClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free descriptor: this one.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) close(opened);
        if (fd == STDOUT_FILENO) gStandardOutputClosedAtStart = true;
    }
}

int StandardOutput::errorOf(const std::ostream& stream)
{
    const auto* output = dynamic_cast<const StandardOutput*>(stream.rdbuf());
    return output ? output->error() : 0;
}

void StandardOutput::noteFailure()
{
    if (_error == 0) _error = errno != 0 ? errno : EIO;
}

StandardOutput::int_type StandardOutput::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    errno = 0;
    if (failAsClosed() || std::fputc(traits_type::to_char_type(c), _file) == EOF) {
        noteFailure();
        return traits_type::eof();
    }
    return c;
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count)
{
    errno = 0;
    if (failAsClosed()) {
        noteFailure();
        return 0;
    }
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), _file);
    if (written != static_cast<std::size_t>(count)) noteFailure();
    return static_cast<std::streamsize>(written);
}

int StandardOutput::sync()
{
    errno = 0;
    // On a descriptor closed at the start nothing ever reaches the C
    // library's buffer, so there is nothing to flush: only writes fail.
    if (std::fflush(_file) != 0) {
        noteFailure();
        return -1;
    }
    return 0;
}

} // namespace Host
