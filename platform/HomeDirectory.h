// The user's home directory, as the program's own directories under it
// are found: HOME when set and not empty, else the account's.
#pragma once

#include <string>

namespace Platform {

class HomeDirectory {
public:
    static std::string path();
    // Why the program's directories cannot be made under it, as one phrase
    // ("HOME names /nonexistent, which does not exist"); empty when it is a
    // directory. A home directory is the system's to make (a system account's
    // often names one that does not exist): the program never creates it.
    static std::string problem();
};

} // namespace Platform
