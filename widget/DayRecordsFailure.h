#pragma once

#include <string>

namespace Widget {

// Why no records could be had.
struct DayRecordsFailure {
    enum class Reason {
        noLocation,             // no longitude or latitude stored, or a stored value that is not
                                // a finite number in its range
        storeUnusable,          // the shared settings store cannot be read
        coefficientFileMissing, // the coefficient file is not among the resources
        coefficientFileDamaged, // it is there but cannot be mapped or fails its checks
        // The scene offers no apparent places (not one that
        // buildSolarSystemScene built), so precise times or twilight
        // cannot be had; never the hourly search's times in their place.
        preciseUnavailable,
        // The widget's, not the records': a line of its text came out with
        // an empty value (a clock time that could not be formatted).
        emptyValue,
        // The zone's clocks jump over the whole date asked for.
        daySkipped,
    };
    Reason reason;
    // One line naming the store's path, the key and the value, or the
    // file's path and what is wrong with it; no program name, no final
    // full stop.
    std::string message;
};

} // namespace Widget
