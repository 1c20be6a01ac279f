// The host's description of the environment a view is shown in; the widget
// reads only the interface style (light or dark appearance).
#pragma once

namespace Platform {

// Numbered as the phone platform numbers them: only 1 is the light style.
enum UserInterfaceStyle : long {
    UIUserInterfaceStyleUnspecified = 0,
    UIUserInterfaceStyleLight = 1,
    UIUserInterfaceStyleDark = 2,
};

class TraitCollection {
public:
    TraitCollection() = default;
    static TraitCollection traitCollectionWithUserInterfaceStyle(UserInterfaceStyle style)
    {
        TraitCollection traits;
        traits._userInterfaceStyle = style;
        return traits;
    }

    UserInterfaceStyle userInterfaceStyle() const { return _userInterfaceStyle; }

private:
    UserInterfaceStyle _userInterfaceStyle = UIUserInterfaceStyleUnspecified;
};

} // namespace Platform
