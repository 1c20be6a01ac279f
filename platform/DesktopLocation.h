#pragma once
// The desktop's own idea of where it is: the location service GeoClue2 on
// the system bus (org.freedesktop.GeoClue2), asked once through GIO's D-Bus.
// A client is made (Manager.GetClient), named by its desktop id (GeoClue's
// agent asks the user, or its configuration allows, by that id), given the
// accuracy wanted and started; the first position it reports is read
// (Client.Location, then the Location object's Latitude, Longitude,
// Accuracy and Altitude), and the client is stopped again. Nothing waits
// longer than the timeout. The system bus is the one DBUS_SYSTEM_BUS_ADDRESS
// names, else the system's.

#include <optional>
#include <string>

namespace Platform {

struct DesktopPosition {
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    double accuracy = 0.0;  // metres, as the service estimates it
    // Metres above sea level, when the service knows it.
    std::optional<double> altitude;
};

class DesktopLocation {
public:
    enum class Failure {
        noBus,      // no system bus to connect to
        noService,  // no location service on it
        notAllowed, // the service (or the user, through its agent) refused
        noFix,      // no position within the timeout
        failed,     // anything else the service answered
    };
    struct Result {
        std::optional<DesktopPosition> position;
        Failure failure = Failure::failed;
        // With a failure: one line saying what went wrong, with the
        // service's own words where it gave any.
        std::string reason;
    };

    // GeoClue's accuracy levels: city (4) is enough for the Sun and the
    // Moon (a few kilometres move an event by seconds) and asks the least.
    static constexpr unsigned kCityAccuracy = 4;

    static Result locate(const std::string& desktopId, double timeoutSeconds, unsigned accuracyLevel = kCityAccuracy);
};

} // namespace Platform
