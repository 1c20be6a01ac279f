// The widget's principal view controller, the only code the host calls.
//
// It owns the coefficient file, the scene (SolarSystemScene.h) and one
// rise/set record each for the Sun and the Moon. On every update it reads the
// observer's location from the shared settings, recomputes both records when
// the local day (or the location, or the precise setting) has changed,
// composes one styled line per sunrise, sunset, moonrise and moonset of the
// local day (or one line for a body up or down all day), draws the Moon's
// phase, stores the text in the shared settings and reports to the host. Before the view is shown it puts
// up the text stored by the last successful update at once, with the
// picture turned for the stored hemisphere.
//
// Settings keys: "viewer_longitude" and "viewer_latitude" (numbers,
// required), "viewer_elevation" (number, 0 when absent), "viewer_time_zone"
// (the zone of the location, optional) and "precise_event_times" (a bool,
// false when absent), written by the main application and read in one
// snapshot at every update (Widget::readObserverSettings);
// "rise_time_widget_text" (the archived text), written here. The local day
// and its clock times are those of the host's zone when it names one, else
// of the stored zone, else of the application time zone.
// With "precise_event_times" true (or the host asking for it,
// setAlwaysPreciseEventTimes) the records are refined to their precise
// instants (DayRecordsOptions::precise); otherwise they are the documented
// hourly search's. The key is read at every update, and a change of it
// recomputes the records as a change of location does.
//
// The records come from Widget::recordsOfLocalDay (DayRecords.h), the same
// entry point the host's event listing uses. When an update fails (no
// usable location, no coefficient file, or a line whose value came out
// empty), nothing is stored and the reason stays readable in
// lastUpdateFailure() until the next update.
//
// Threads: every method runs on the host's user-interface thread, one call
// at a time; nothing here locks or starts work elsewhere. The coefficient
// file is mapped only while the records are being recomputed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "astro/EarthObject.h"
#include "astro/Object.h"
#include "astro/Retainer.h"
#include "astro/RiseSetData.h"
#include "astro/SimpleViewer.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "platform/AttributedString.h"
#include "platform/CompletionHandler.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/MutableAttributedString.h"
#include "platform/TextAttributes.h"
#include "platform/ViewController.h"
#include "platform/WidgetProviding.h"
#include "platform/TimeZone.h"
#include "platform/Value.h"
#include "widget/DayRecords.h"
#include "widget/ObserverSettings.h"

class TodayViewController : public Platform::ViewController, public Platform::WidgetProviding {
public:
    // The settings keys the widget reads and writes.
    static constexpr const char* kLongitudeKey = Widget::kLongitudeKey;
    static constexpr const char* kLatitudeKey = Widget::kLatitudeKey;
    static constexpr const char* kElevationKey = Widget::kElevationKey;
    static constexpr const char* kWidgetTextKey = "rise_time_widget_text";
    static constexpr const char* kPreciseEventTimesKey = Widget::kPreciseEventTimesKey;
    static constexpr const char* kTimeZoneKey = Widget::kTimeZoneKey;
    // The resource holding the planetary series.
    static constexpr const char* kCoefficientFileName = Widget::kCoefficientFileName;

    // `preciseClock`: the leap-second clock of the precise records (null:
    // ΔT from the documented polynomial). Not owned; it must outlive the
    // controller.
    explicit TodayViewController(const Calendar::LeapSecondClock* preciseClock);
    ~TodayViewController() override;

    // The platform's initialisation, then the scene; nullptr (and nothing
    // built) when the platform's initialisation yields nothing.
    TodayViewController* initWithCoder(const Platform::Coder& coder) override;

    // Shows the stored text and a fresh moon picture, turned when the
    // stored location is in the southern hemisphere.
    void viewWillAppear(bool animated) override;

    // The update cycle; calls completionHandler exactly once, before it
    // returns, with NCUpdateResultNewData (0) or NCUpdateResultFailed (2).
    void widgetPerformUpdateWithCompletionHandler(const Platform::CompletionHandler& completionHandler) override;

    // Why the last update reported NCUpdateResultFailed; none before the
    // first update and after a successful one.
    const std::optional<Widget::DayRecordsFailure>& lastUpdateFailure() const { return _lastUpdateFailure; }

    // The lines for the records as they stand, seen at nowTD (Julian date
    // TD): the Sun's, then the Moon's. For each body every rise and set
    // before the local day's end, in time order, or, when it has none in
    // the day, one line saying that it is up (or down) all day. Nothing
    // before the first recomputation.
    std::optional<Platform::MutableAttributedString> riseSetAttributedStringForJulianDateTD(double nowTD) const;

    // Appends "\n" (plain) when text is given, else starts a new text; then
    // the title and one space with titleAttributes, then the value with
    // valueAttributes. Title and value are UTF-8.
    static Platform::MutableAttributedString
    appendAttributedString(std::optional<Platform::MutableAttributedString> text, const std::string& title,
                           const std::string& value, const Platform::TextAttributes& titleAttributes,
                           const Platform::TextAttributes& valueAttributes);

    // Archives the text (nothing archives as an empty text) under
    // "rise_time_widget_text" in the shared settings. False when the store
    // refused the write.
    bool saveAttributedString(const std::optional<Platform::AttributedString>& text) const;
    // The text stored there; nothing when the key is absent, the data is
    // damaged or the text is empty.
    std::optional<Platform::AttributedString> restoreAttributedString() const;

    // Outlets, held weakly: the view hierarchy owns the views.
    std::shared_ptr<Platform::Label> label() const { return _label.lock(); }
    void setLabel(const std::shared_ptr<Platform::Label>& label) { _label = label; }
    std::shared_ptr<Platform::ImageView> imageView() const { return _imageView.lock(); }
    void setImageView(const std::shared_ptr<Platform::ImageView>& imageView) { _imageView = imageView; }
    bool setViewForOutlet(std::string_view name, const std::shared_ptr<Platform::View>& view) override;

    // The host's own zone (the host program's --time-zone, or TZ): it
    // decides the day and the clock times whatever zone is stored with the
    // location. None by default: the stored zone decides, else the
    // application time zone as the host left it.
    void setHostTimeZone(Platform::TimeZone::Ptr zone) { _hostTimeZone = std::move(zone); }
    const Platform::TimeZone::Ptr& hostTimeZone() const { return _hostTimeZone; }
    // Why the last update passed over the stored zone, or that it comes
    // from ICU's built-in rules (Widget::resolveTimeZone); none when there
    // is nothing to say.
    const std::optional<std::string>& timeZoneNotice() const { return _timeZoneNotice; }
    // The request the records as they stand answer, with the zone of the
    // last successful update: the day after it (dayAfter) is the next day
    // in the same zone, at the same place, with the same options. None
    // before the first successful update.
    const std::optional<Widget::DayRecordsRequest>& dayRequest() const { return _dayRequest; }

    // The host's choice: precise records whatever "precise_event_times"
    // says (the host program's --precise). Off by default: the key alone
    // decides.
    void setAlwaysPreciseEventTimes(bool always) { _alwaysPreciseEventTimes = always; }
    // The host's choice of the clock's hours (12 or 24; the host program's
    // --hour-cycle) over the stored "hour_cycle"; 0 (the default): the key
    // decides at every update, and without it the locale.
    void setHourCycle(int hours) { _hourCycle = hours; }
    bool alwaysPreciseEventTimes() const { return _alwaysPreciseEventTimes; }
    // Whether the records as they stand were refined; false before the
    // first recomputation.
    bool recordsArePrecise() const { return _recordsPrecise; }

    bool southernHemisphere() const { return _southernHemisphere; }
    void setSouthernHemisphere(bool southernHemisphere) { _southernHemisphere = southernHemisphere; }

    // Read-only views of the state, for the host and for tests.
    const Astro::RiseSetData& sunRiseSetData() const { return _sunRiseSetData; }
    const Astro::RiseSetData& moonRiseSetData() const { return _moonRiseSetData; }
    double localMidnightJulianDateTD() const { return _localMidnightJulianDateTD; }
    // The local midnight that ends the records' day; 0 before the first
    // recomputation.
    double localDayEndJulianDateTD() const { return _localDayEndJulianDateTD; }
    const Astro::VSOP::VSOPBinaryFile& vsopBinaryFile() const { return _vsopBinaryFile; }
    Astro::Object* solarSystem() const { return _solarSystem.get(); }
    Astro::Object* sun() const { return _sun.get(); }
    Astro::Object* moon() const { return _moon.get(); }
    Astro::SimpleViewer* viewer() const { return _viewer.get(); }
    Astro::EarthObject* earth() const { return _earth.get(); }
    // How many times the records were recomputed since creation.
    int recomputationCount() const { return _recomputationCount; }

private:
    struct ComposedText {
        std::optional<Platform::MutableAttributedString> text;
        // The title of the first line whose value came out empty.
        std::optional<std::string> emptyValueTitle;
    };
    ComposedText composeRiseSetText(double nowTD) const;
    // The zone of this update (Widget::resolveTimeZone), installed as the
    // application time zone for the clock times.
    Platform::TimeZone::Ptr timeZoneForUpdate(const Platform::Value& storedZone, const std::string& storePath);

    // Declared first: the orbit body refers to it, so it must outlive the
    // scene.
    Astro::VSOP::VSOPBinaryFile _vsopBinaryFile;
    Retainer<Astro::Object> _solarSystem;
    Retainer<Astro::Object> _sun;
    Retainer<Astro::Object> _moon;
    Retainer<Astro::SimpleViewer> _viewer;
    Retainer<Astro::EarthObject> _earth;
    Astro::RiseSetData _sunRiseSetData;
    Astro::RiseSetData _moonRiseSetData;
    // 0 at creation, so the first update always recomputes.
    double _localMidnightJulianDateTD = 0.0;
    double _localDayEndJulianDateTD = 0.0;
    bool _southernHemisphere = false;
    std::weak_ptr<Platform::Label> _label;
    std::weak_ptr<Platform::ImageView> _imageView;

    // Where the records were last computed for; none before the first
    // recomputation.
    std::optional<Widget::ObserverLocation> _recordsLocation;
    bool _recordsPrecise = false;
    bool _alwaysPreciseEventTimes = false;
    const Calendar::LeapSecondClock* _preciseClock = nullptr;
    int _hourCycle = 0;
    int _recomputationCount = 0;
    std::optional<Widget::DayRecordsFailure> _lastUpdateFailure;
    std::optional<Widget::DayRecordsRequest> _dayRequest;
    Platform::TimeZone::Ptr _hostTimeZone;
    // The zone this controller last made the application time zone, and
    // the one it falls back on when neither the host nor the store names
    // one.
    Platform::TimeZone::Ptr _installedTimeZone;
    Platform::TimeZone::Ptr _fallbackTimeZone;
    std::optional<std::string> _timeZoneNotice;
};
