// The decoder of an interface description, handed to a view controller's
// initWithCoder. The host's stand-in descriptions carry nothing a controller
// decodes; what matters is whether the description could be read: a coder
// that is not valid makes the platform's own initialisation yield nothing.
#pragma once

#include <string>

namespace Platform {

class Coder {
public:
    // A readable description of the named interface.
    explicit Coder(std::string interfaceName) : _interfaceName(std::move(interfaceName)) {}
    // An unreadable one.
    static Coder invalidCoder()
    {
        Coder coder("");
        coder._valid = false;
        return coder;
    }

    const std::string& interfaceName() const { return _interfaceName; }
    bool isValid() const { return _valid; }

private:
    std::string _interfaceName;
    bool _valid = true;
};

} // namespace Platform
