// Standard output as the program's commands write it: through the C
// library's stdout, so that it stays in order with anything else the
// process prints there, remembering why the first write failed ("No space
// left on device" for `update > /dev/full`, "Bad file descriptor" for a
// closed stdout) so that the program can say so and exit with status 1.
#pragma once

#include <cstdio>
#include <streambuf>

namespace Host {

class StandardOutput : public std::streambuf {
public:
    explicit StandardOutput(std::FILE* file = stdout) : _file(file) {}

    // The errno of the first failed write or flush; 0 while none failed.
    int error() const { return _error; }

    // The error of the buffer behind `stream` when it is a StandardOutput;
    // 0 otherwise.
    static int errorOf(const std::ostream& stream);

    // Puts /dev/null on each of file descriptors 0, 1 and 2 that the program
    // was started without, before any library opens a file: the lowest free
    // descriptor would otherwise be 1, and the lines would go into whatever
    // took it (an event descriptor of GLib's, a database). A stdout found
    // closed still fails every write with EBADF. Call first thing in main.
    static void guardClosedStandardDescriptors();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void noteFailure();

    std::FILE* _file;
    int _error = 0;
};

} // namespace Host
