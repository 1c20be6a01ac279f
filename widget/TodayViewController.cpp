#include "widget/TodayViewController.h"

#include "calendar/ApplicationTimeZone.h"
#include "calendar/JulianCalendar.h"
#include "calendar/JulianDate.h"
#include "format/FontHelpers.h"
#include "format/Resources.h"
#include "imaging/CorvalaImageHelpers.h"
#include "platform/Color.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Locale.h"
#include "platform/PreferredFont.h"
#include "settings/SharedDefaults.h"
#include "widget/ObserverSettings.h"
#include "widget/SolarSystemScene.h"

namespace {

// The text colours' alphas are single-precision constants widened to double
// (0.699999988079071 and 0.8999999761581421); 0.5 is exact.
constexpr double kLightTitleAlpha = 0.5;
constexpr double kDarkTitleAlpha = static_cast<double>(0.7f);
constexpr double kValueAlpha = static_cast<double>(0.9f);

// The Moon's picture at an instant, made when the image view is first
// looked at: the lines alone (update, bar) never draw it.
std::function<Platform::ImagePtr()> moonPicture(double nowTD, bool southernHemisphere)
{
    return [nowTD, southernHemisphere] {
        return CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(nowTD, southernHemisphere);
    };
}

} // namespace

TodayViewController::TodayViewController(const Calendar::LeapSecondClock* preciseClock) : _preciseClock(preciseClock) {}

// Members go in reverse order of declaration: the records, the retainers
// (freeing the scene from the leaves up) and the coefficient file last.
TodayViewController::~TodayViewController() = default;

TodayViewController* TodayViewController::initWithCoder(const Platform::Coder& coder)
{
    if (Platform::ViewController::initWithCoder(coder) == nullptr) {
        return nullptr;
    }
    Widget::buildSolarSystemScene(&_vsopBinaryFile, _solarSystem, _sun, _earth, _moon, _viewer);
    return this;
}

bool TodayViewController::setViewForOutlet(std::string_view name, const std::shared_ptr<Platform::View>& view)
{
    if (name == "label") {
        auto label = std::dynamic_pointer_cast<Platform::Label>(view);
        if (!label) return false;
        setLabel(label);
        return true;
    }
    if (name == "imageView") {
        auto imageView = std::dynamic_pointer_cast<Platform::ImageView>(view);
        if (!imageView) return false;
        setImageView(imageView);
        return true;
    }
    return Platform::ViewController::setViewForOutlet(name, view);
}

void TodayViewController::viewWillAppear(bool animated)
{
    Platform::ViewController::viewWillAppear(animated);
    if (auto shown = label()) {
        shown->setAttributedText(restoreAttributedString());
    }
    // The hemisphere comes from the stored location here too: known only
    // after an update, a fresh process would show the northern picture for
    // a southern observer and turn it over when the update arrived. A
    // location the update could not use leaves the flag as it is.
    if (const Widget::Outcome<Widget::ObserverLocation> stored
        = Widget::storedLocation(Application::sharedDefaults())) {
        _southernHemisphere = stored->latitude < 0.0;
    }
    const double nowTD = Calendar::getCurrentJulianDateTD();
    if (auto shown = imageView()) {
        shown->setImageMaker(moonPicture(nowTD, _southernHemisphere));
    }
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(const Platform::CompletionHandler& completionHandler)
{
    const double nowTD = Calendar::getCurrentJulianDateTD();
    const double previousMidnightTD = _localMidnightJulianDateTD;

    // The location, its zone and the precise setting in one snapshot, at
    // every update: a move to another place and zone, or the setting
    // switched in the main application, shows at the next update.
    Platform::UserDefaults& store = Application::sharedDefaults();
    const Widget::ObserverSettings settings = Widget::readObserverSettings(store);
    if (!settings.location) {
        _lastUpdateFailure = settings.location.failure();
        completionHandler(Platform::NCUpdateResultFailed);
        return;
    }
    const Widget::ObserverLocation& location = *settings.location;
    const Platform::TimeZone::Ptr zone = timeZoneForUpdate(settings.timeZone, store.path());
    JulianDate::useHourCycle(_hourCycle ? _hourCycle : settings.hourCycle);

    _viewer->setLocation(location.longitude, location.latitude, location.elevation);
    _southernHemisphere = location.latitude < 0.0;

    // The records must belong to the stored location: a location changed
    // during the day (a traveller) would otherwise keep the old place's
    // times on screen until the next local midnight. The same location set
    // again changes nothing and costs nothing.
    const bool locationChanged = !_recordsLocation || !(*_recordsLocation == location);
    const bool precise = _alwaysPreciseEventTimes || settings.precise;
    const Widget::DayRecordsRequest request
        = Widget::DayRecordsRequest::forInstant(zone, nowTD, location, {.precise = precise, .clock = _preciseClock});
    if (request.day.startTD != previousMidnightTD || locationChanged || precise != _recordsPrecise) {
        // The new midnight is stored only once the records are there: a
        // failed open keeps the old midnight and the old records, reports
        // the failure, and the next update tries again.
        const Widget::DayRecordsScene scene{_vsopBinaryFile, *_sun, *_moon, *_viewer};
        Widget::Outcome<Widget::DayRecords> day = Widget::recordsOfLocalDay(scene, request);
        if (!day) {
            _lastUpdateFailure = day.failure();
            completionHandler(Platform::NCUpdateResultFailed);
            return;
        }
        _localMidnightJulianDateTD = day->localDay.startTD;
        _localDayEndJulianDateTD = day->localDay.endTD;
        _sunRiseSetData = std::move(day->sun);
        _moonRiseSetData = std::move(day->moon);
        _recordsLocation = location;
        _recordsPrecise = precise;
        ++_recomputationCount;
    }
    _dayRequest = request;
    ComposedText composed = composeRiseSetText(nowTD);
    // A text with an empty value (a clock time the locale could not
    // format) is not stored, and the update fails: stored, it would replace
    // the last good text with lines that say nothing.
    if (composed.emptyValueTitle) {
        _lastUpdateFailure = Widget::DayRecordsFailure{
            Widget::DayRecordsFailure::Reason::emptyValue,
            "the line \"" + *composed.emptyValueTitle + "\" came out without its value in the locale "
                + Platform::Locale::currentLocale().localeIdentifier() + ", so the text is not stored"};
        completionHandler(Platform::NCUpdateResultFailed);
        return;
    }
    _lastUpdateFailure.reset();

    std::optional<Platform::AttributedString> shownText;
    if (composed.text) shownText = std::move(*composed.text);
    saveAttributedString(shownText);
    if (auto shown = label()) {
        shown->setAttributedText(std::move(shownText));
    }
    if (auto shown = imageView()) {
        shown->setImageMaker(moonPicture(nowTD, _southernHemisphere));
    }
    completionHandler(Platform::NCUpdateResultNewData);
}

Platform::TimeZone::Ptr TodayViewController::timeZoneForUpdate(const Platform::Value& storedZone,
                                                               const std::string& storePath)
{
    // A zone installed by someone else since the last update (the host,
    // a test, the traveller's phone) is the one to fall back on.
    const Platform::TimeZone::Ptr current = Application::applicationTimeZone();
    if (current != _installedTimeZone) {
        _fallbackTimeZone = current;
    }
    Widget::ResolvedTimeZone resolved
        = Widget::resolveTimeZone(_hostTimeZone, storedZone, storePath, _fallbackTimeZone);
    _timeZoneNotice = std::move(resolved.notice);
    // The clock times are formatted in the application time zone: it must
    // be the zone of the day. A zone of the same name and rules is the
    // same zone; replacing it would only rebuild the formatters.
    if (resolved.zone->name() != current->name() || resolved.zone->rulesSource() != current->rulesSource()) {
        Application::setApplicationTimeZone(resolved.zone);
        _installedTimeZone = resolved.zone;
    } else {
        _installedTimeZone = current;
    }
    return resolved.zone;
}

std::optional<Platform::MutableAttributedString>
TodayViewController::riseSetAttributedStringForJulianDateTD(double nowTD) const
{
    return composeRiseSetText(nowTD).text;
}

TodayViewController::ComposedText TodayViewController::composeRiseSetText(double nowTD) const
{
    const bool light = traitCollection().userInterfaceStyle() == Platform::UIUserInterfaceStyleLight;
    const double white = light ? 0.0 : 1.0;

    Platform::TextAttributes titleAttributes;
    titleAttributes.font = FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody);
    titleAttributes.foregroundColor
        = Platform::Color::colorWithWhite(white, light ? kLightTitleAlpha : kDarkTitleAlpha);
    Platform::TextAttributes valueAttributes;
    valueAttributes.font = FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody);
    valueAttributes.foregroundColor = Platform::Color::colorWithWhite(white, kValueAlpha);

    ComposedText composed;
    auto appendLine = [&](const std::string& title, const std::string& value) {
        if (value.empty() && !composed.emptyValueTitle) composed.emptyValueTitle = title;
        composed.text
            = appendAttributedString(std::move(composed.text), title, value, titleAttributes, valueAttributes);
    };

    struct Body {
        const Astro::RiseSetData& record;
        const char* riseKey;
        const char* setKey;
        const char* nameKey;
        const char* upAllDayKey;
        const char* downAllDayKey;
    };
    const Body bodies[] = {
        {_sunRiseSetData, "SUNRISE", "SUNSET", "SUN", "SUN_UP_ALL_DAY", "SUN_DOWN_ALL_DAY"},
        {_moonRiseSetData, "MOONRISE", "MOONSET", "MOON", "MOON_UP_ALL_DAY", "MOON_DOWN_ALL_DAY"},
    };
    for (const Body& body : bodies) {
        // Only the local day's own events. The search also reports the hour
        // after the day's end, which belongs to tomorrow: shown, a moonrise
        // just after midnight would appear under today and again under
        // tomorrow. From −1, before every event, to the day's end.
        body.record.getTimeStrings(
            {.fromTD = -1.0,
             .untilTD = _localDayEndJulianDateTD,
             .nowTD = nowTD,
             .shortTime = true,
             .widgetLines = true},
            [&](std::string, std::string value, Astro::TransitionType type) {
                if (!Astro::isRiseOrSet(type)) {
                    return; // transits are not shown
                }
                appendLine(Application::getLocalizedString(type == Astro::Rise ? body.riseKey : body.setKey), value);
            });
        // Midnight sun and polar night: a body that neither rises nor sets
        // in the day gets one line saying so, where it left the widget
        // blank. Its name stands where an event's title stands and its
        // state where the time does, so the line is styled like the others
        // and each language words the state to suit the body.
        if (body.record.staysUpOrDownUntil(_localDayEndJulianDateTD)) {
            appendLine(
                Application::getLocalizedString(body.nameKey),
                Application::getLocalizedString(body.record.isUpAtStartDate() ? body.upAllDayKey : body.downAllDayKey));
        }
    }
    return composed;
}

Platform::MutableAttributedString TodayViewController::appendAttributedString(
    std::optional<Platform::MutableAttributedString> text, const std::string& title, const std::string& value,
    const Platform::TextAttributes& titleAttributes, const Platform::TextAttributes& valueAttributes)
{
    Platform::MutableAttributedString result;
    if (text) {
        result = std::move(*text);
        result.append("\n");
    }
    result.append(title + " ", titleAttributes);
    result.append(value, valueAttributes);
    return result;
}

bool TodayViewController::saveAttributedString(const std::optional<Platform::AttributedString>& text) const
{
    const Platform::Data data
        = Platform::KeyedArchiver::archivedDataWithRootObject(text ? *text : Platform::AttributedString());
    return Application::sharedDefaults().setObject(Platform::Value::ofData(data), kWidgetTextKey);
}

std::optional<Platform::AttributedString> TodayViewController::restoreAttributedString() const
{
    const std::optional<Platform::Data> data = Application::sharedDefaults().dataForKey(kWidgetTextKey);
    if (!data) {
        return std::nullopt;
    }
    std::optional<Platform::AttributedString> text = Platform::KeyedUnarchiver::unarchiveObjectWithData(*data);
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}
