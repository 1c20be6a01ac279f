#include "widget/TodayViewController.h"

#include <cmath>
#include <map>

#include "calendar/JulianCalendar.h"
#include "format/FontHelpers.h"
#include "format/Resources.h"
#include "imaging/CorvalaImageHelpers.h"
#include "platform/Color.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PreferredFont.h"
#include "settings/SharedDefaults.h"
#include "widget/SolarSystemScene.h"

namespace {

// Events kept per day of a record.
constexpr int kMaxTransitionsPerDay = 24;

// The text colours' alphas are single-precision constants widened to double
// (0.699999988079071 and 0.8999999761581421); 0.5 is exact.
constexpr double kLightTitleAlpha = 0.5;
constexpr double kDarkTitleAlpha = static_cast<double>(0.7f);
constexpr double kValueAlpha = static_cast<double>(0.9f);

// The midnight that begins the local day (application time zone) of an
// instant, both Julian dates TD.
double localMidnightTD(double julianDateTD)
{
    const double utc = Calendar::convertTDTToUTC(julianDateTD);
    return Calendar::convertUTCToTDT(Calendar::julianDateRoundedDownToLocalMidnightFromJulianDateUTC(utc));
}

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

bool TodayViewController::Location::operator==(const Location& other) const
{
    return sameNumber(longitude, other.longitude) && sameNumber(latitude, other.latitude) &&
           sameNumber(elevation, other.elevation);
}

TodayViewController::TodayViewController() = default;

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
    const double nowTD = Calendar::getCurrentJulianDateTD();
    if (auto shown = imageView()) {
        shown->setImage(CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(nowTD, _southernHemisphere));
    }
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(
    const Platform::CompletionHandler& completionHandler)
{
    const double nowTD = Calendar::getCurrentJulianDateTD();
    const double midnightTD = localMidnightTD(nowTD);
    const double previousMidnightTD = _localMidnightJulianDateTD;

    // The three values from one snapshot of the store, not three reads: a
    // location that another process writes meanwhile is seen whole, at this
    // update or the next, never half of it.
    const std::map<std::string, Platform::Value> stored =
        Application::sharedDefaults().dictionaryWithValuesForKeys({kLongitudeKey, kLatitudeKey, kElevationKey});
    const Platform::Value& longitudeValue = stored.at(kLongitudeKey);
    if (!longitudeValue.isNumber()) {
        completionHandler(Platform::NCUpdateResultFailed);
        return;
    }
    const Location location{longitudeValue.doubleValue(), stored.at(kLatitudeKey).doubleValue(),
                            stored.at(kElevationKey).doubleValue()};

    _viewer->setLocation(location.longitude, location.latitude, location.elevation);
    _southernHemisphere = location.latitude < 0.0;

    // Mended: the records must belong to the stored location. A location
    // changed during the day (a traveller) would otherwise keep the old
    // place's times on screen until the next local midnight, because a
    // record asked again for the same span keeps its events. The same
    // location set again changes nothing and costs nothing.
    const bool locationChanged = !_recordsLocation || !(*_recordsLocation == location);
    if (midnightTD != previousMidnightTD || locationChanged) {
        // Mended: the new midnight is stored only once the file has opened.
        // Storing it first would let one failed open turn every later
        // update of that day into a success showing stale or empty records;
        // now a failed open keeps the old midnight, reports the failure and
        // the next update tries again.
        if (!_vsopBinaryFile.open(Application::getResourcePath(kCoefficientFileName))) {
            completionHandler(Platform::NCUpdateResultFailed);
            return;
        }
        _localMidnightJulianDateTD = midnightTD;
        if (locationChanged) {
            // Same span, new place: without fresh records the search would be
            // skipped.
            _sunRiseSetData = Astro::RiseSetData();
            _moonRiseSetData = Astro::RiseSetData();
        }
        _recordsLocation = location;
        _sunRiseSetData.updateFromMidnightOfDate(_sun.get(), _viewer.get(), nowTD, false, kMaxTransitionsPerDay);
        _moonRiseSetData.updateFromMidnightOfDate(_moon.get(), _viewer.get(), nowTD, false, kMaxTransitionsPerDay);
        _vsopBinaryFile.close();
        ++_recomputationCount;
    }

    std::optional<Platform::MutableAttributedString> text = riseSetAttributedStringForJulianDateTD(nowTD);
    Platform::ImagePtr picture = CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(nowTD, _southernHemisphere);
    std::optional<Platform::AttributedString> shownText;
    if (text) shownText = std::move(*text);
    saveAttributedString(shownText);
    if (auto shown = label()) {
        shown->setAttributedText(std::move(shownText));
    }
    if (auto shown = imageView()) {
        shown->setImage(std::move(picture));
    }
    completionHandler(Platform::NCUpdateResultNewData);
}

std::optional<Platform::MutableAttributedString> TodayViewController::riseSetAttributedStringForJulianDateTD(
    double nowTD) const
{
    const bool light = traitCollection().userInterfaceStyle() == Platform::UIUserInterfaceStyleLight;
    const double white = light ? 0.0 : 1.0;

    Platform::TextAttributes titleAttributes;
    titleAttributes.font = FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody);
    titleAttributes.foregroundColor =
        Platform::Color::colorWithWhite(white, light ? kLightTitleAlpha : kDarkTitleAlpha);
    Platform::TextAttributes valueAttributes;
    valueAttributes.font = FontHelpers::limitedPreferredFontForTextStyle(Platform::UIFontTextStyleBody);
    valueAttributes.foregroundColor = Platform::Color::colorWithWhite(white, kValueAlpha);

    std::optional<Platform::MutableAttributedString> text;
    auto lines = [&](const char* riseKey, const char* setKey) {
        return [&, riseKey, setKey](std::string, std::string value, Astro::TransitionType type) {
            if (!Astro::isRiseOrSet(type)) {
                return; // transits are not shown
            }
            const std::string title = Application::getLocalizedString(type == Astro::Rise ? riseKey : setKey);
            text = appendAttributedString(std::move(text), title, value, titleAttributes, valueAttributes);
        };
    };
    // −1 lies before every event, so each record reports all of its events.
    _sunRiseSetData.getTimeStrings(-1.0, nowTD, true, lines("SUNRISE", "SUNSET"));
    _moonRiseSetData.getTimeStrings(-1.0, nowTD, true, lines("MOONRISE", "MOONSET"));
    return text;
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
    const Platform::Data data =
        Platform::KeyedArchiver::archivedDataWithRootObject(text ? *text : Platform::AttributedString());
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
