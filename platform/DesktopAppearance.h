// The desktop's colour scheme, as the XDG desktop portal's Settings
// interface gives it on the session bus: the setting "color-scheme" of the
// namespace "org.freedesktop.appearance" (0 no preference, 1 prefer dark,
// 2 prefer light).
#pragma once

namespace Platform {

class DesktopAppearance {
public:
    enum class ColorScheme {
        unknown, // no session bus, no portal, or no such setting
        noPreference,
        preferDark,
        preferLight,
    };

    // Asks the portal once, waiting at most replyTimeoutMilliseconds for its
    // answer, so that a desktop without one costs little.
    static ColorScheme colorScheme();
    static constexpr int replyTimeoutMilliseconds = 500;
    // The setting's number as a scheme (unknown for a number it does not have).
    static ColorScheme colorSchemeOfSetting(unsigned int value);
};

} // namespace Platform
