#include "host/MoonCommand.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "astro/IlluminatedFraction.h"
#include "astro/LunarPhaseInfo.h"
#include "astro/MoonPhase.h"
#include "astro/vsop/VSOPBinaryFile.h"
#include "calendar/JulianCalendar.h"
#include "host/Json.h"
#include "host/Messages.h"
#include "host/PictureOutput.h"
#include "host/TimeText.h"
#include "host/WidgetHost.h"
#include "imaging/CorvalaImageHelpers.h"
#include "platform/Bundle.h"
#include "platform/Image.h"
#include "widget/DayRecords.h"
#include "widget/SolarSystemScene.h"

namespace Host {

namespace {

struct PrincipalPhase {
  int phase;  // 0 new moon, 1 first quarter, 2 full moon, 3 last quarter
  double julianDateTD;
  double julianDateUTC;
};

struct MoonReport {
  double julianDateTD = 0.0;
  // The position in the cycle of phases (0 new, 0.25 first quarter, ...),
  // from which the picture is chosen; not the lit part of the disc.
  double fraction = 0.0;
  // The lit part of the disc, seen from the Earth's centre.
  double illuminatedFraction = 0.0;
  Astro::LunarPhaseName phaseName = Astro::LunarPhaseName::newMoon;
  double ageDays = 0.0;
  bool nearPrincipalPhase = false;
  int maskIndex = -1;
  bool mirrored = false;
  // The principal phase at or before the instant and the four after it.
  std::vector<PrincipalPhase> phases;
};

const char* jsonPhaseName(int phase) {
  static const char* const names[] = {"new", "firstQuarter", "full", "lastQuarter"};
  return phase >= 0 && phase < 4 ? names[phase] : "unknown";
}

const char* textPhaseName(int phase) {
  static const char* const names[] = {"new moon", "first quarter", "full moon", "last quarter"};
  return phase >= 0 && phase < 4 ? names[phase] : "unknown";
}

// The eight names, for JSON and for text.
const char* jsonPhaseName(Astro::LunarPhaseName name) {
  static const char* const names[] = {"new",           "waxingCrescent", "firstQuarter", "waxingGibbous",
                                      "full",          "waningGibbous",  "lastQuarter",  "waningCrescent"};
  return names[static_cast<int>(name)];
}

const char* textPhaseName(Astro::LunarPhaseName name) {
  static const char* const names[] = {"new moon",       "waxing crescent", "first quarter", "waxing gibbous",
                                      "full moon",      "waning gibbous",  "last quarter",  "waning crescent"};
  return names[static_cast<int>(name)];
}

// The Moon's lit fraction at jdTD from the scene's Sun and Moon, with the
// coefficient file mapped for the Earth's position; the failure when the
// file cannot be had.
std::optional<Widget::DayRecordsFailure> computeIlluminatedFraction(double jdTD, double& fraction) {
  Astro::VSOP::VSOPBinaryFile file;
  Widget::SolarSystemScene scene(&file);
  if (auto failure = Widget::openCoefficientFile(file)) return failure;
  fraction = Astro::geocentricIlluminatedFraction(*scene.sun, *scene.moon, *scene.earth->getOrbitBody(), jdTD);
  file.close();
  return std::nullopt;
}

MoonReport reportForJulianDateTD(double jdTD) {
  MoonReport report;
  report.julianDateTD = jdTD;
  const Astro::LunarPhaseInfo info = Astro::lunarPhaseInfo(jdTD);
  report.fraction = info.cycleFraction;
  report.nearPrincipalPhase = info.nearPrincipalPhase;
  report.phaseName = info.name;
  report.ageDays = info.ageDays;
  Astro::MoonPhase moonPhase;
  moonPhase.getCycleInfo(jdTD);
  // The picture is chosen from the fraction in single precision, as the
  // widget does.
  report.maskIndex = CorvalaImageHelpers::maskIndexForMoonPhase(
      static_cast<float>(report.fraction), &report.mirrored);

  const double k = moonPhase.phaseNumber();
  for (int i = 0; i <= 4; ++i) {
    const double phaseNumber = k + 0.25 * i;
    const double phaseTD =
        i == 0 ? moonPhase.startJulianDateTD() : Astro::MoonPhase::getPhaseJulianDay(phaseNumber);
    report.phases.push_back({Astro::MoonPhase::phaseOfNumber(phaseNumber), phaseTD,
                             Calendar::convertTDTToUTC(phaseTD)});
  }
  return report;
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

void printText(const MoonReport& report, const std::string& pngPath, std::ostream& out) {
  out << "Julian date (TD)      " << fixed(report.julianDateTD, 5) << "\n";
  out << "Instant (UTC)         " << isoUTCString(Calendar::convertTDTToUTC(report.julianDateTD))
      << "\n";
  out << "Cycle fraction        " << fixed(report.fraction, 6) << "\n";
  out << "Illuminated fraction  " << fixed(report.illuminatedFraction, 4) << "\n";
  out << "Phase                 " << textPhaseName(report.phaseName) << "\n";
  out << "Age                   " << fixed(report.ageDays, 2) << " days\n";
  out << "Near principal phase  " << (report.nearPrincipalPhase ? "yes" : "no") << "\n";
  out << "Phase mask            " << report.maskIndex
      << (report.mirrored ? " (mirrored)" : " (not mirrored)") << "\n";
  out << "Principal phases:\n";
  for (const PrincipalPhase& phase : report.phases) {
    std::string name = textPhaseName(phase.phase);
    name.resize(15, ' ');
    out << "  " << name << isoUTCString(phase.julianDateUTC) << "  JD "
        << fixed(phase.julianDateTD, 5) << " TD\n";
  }
  if (!pngPath.empty()) out << "Picture               " << printableText(pngPath) << "\n";
}

void printJson(const MoonReport& report, std::ostream& out) {
  JsonWriter json;
  json.beginObject();
  json.key("julianDateTD").number(report.julianDateTD);
  json.key("utc").string(isoUTCString(Calendar::convertTDTToUTC(report.julianDateTD)));
  json.key("fraction").number(report.fraction);
  json.key("illuminatedFraction").number(report.illuminatedFraction);
  json.key("phaseName").string(jsonPhaseName(report.phaseName));
  json.key("ageDays").number(report.ageDays);
  json.key("nearPrincipalPhase").boolean(report.nearPrincipalPhase);
  json.key("maskIndex").integer(report.maskIndex);
  json.key("mirrored").boolean(report.mirrored);
  json.key("phases").beginArray();
  for (const PrincipalPhase& phase : report.phases) {
    json.beginObject();
    json.key("name").string(jsonPhaseName(phase.phase));
    json.key("julianDateTD").number(phase.julianDateTD);
    json.key("utc").string(isoUTCString(phase.julianDateUTC));
    json.endObject();
  }
  json.endArray();
  json.endObject();
  out << json.text() << "\n";
}

int runMoon(const CommandContext& context) {
  const std::optional<std::string> dateText = context.options.value("date");
  if (dateText && context.globals.now)
    throw UsageError("options --date and --now cannot be used together");
  std::optional<CivilDate> date;
  if (dateText) {
    date = parseCivilDate(*dateText);
    if (!date) throw UsageError("malformed date for --date: '" + *dateText + "' (YYYY-MM-DD)");
  }
  const std::string pngPath = pngPathOption(context.options);
  const bool southern = context.options.has("southern");

  const double jdTD = date ? Calendar::convertUTCToTDT(julianDateUTCOfLocalNoon(*date))
                           : Calendar::getCurrentJulianDateTD();
  MoonReport report = reportForJulianDateTD(jdTD);
  if (const auto failure = computeIlluminatedFraction(jdTD, report.illuminatedFraction)) {
    context.err << "corvala-widget: " << failureText(*failure) << "\n";
    return 2;
  }

  if (!pngPath.empty()) {
    const Platform::ImagePtr picture =
        CorvalaImageHelpers::largeIconForLunaOnJulianDateTD(jdTD, southern);
    if (!picture) {
      reportError(context.err, "no moon picture: it needs the images \"large_full_moon\" and \"" +
                                   CorvalaImageHelpers::largeMaskName(report.maskIndex < 0 ? 0 : report.maskIndex) +
                                   "\" in " + Platform::Bundle::mainBundle().resourcesDirectory() + "/images");
      return kExitFailure;
    }
    std::string reason;
    if (!writePicture(*picture, pngPath, context.out, reason)) {
      reportError(context.err, reason);
      return kExitFailure;
    }
    // Standard output holds the PNG file and nothing else.
    if (isStandardOutputPath(pngPath)) return kExitSuccess;
  }

  if (context.options.has("json"))
    printJson(report, context.out);
  else
    printText(report, pngPath, context.out);
  return kExitSuccess;
}

}  // namespace

Command moonCommand() {
  return Command{
      "moon",
      "moon [--date YYYY-MM-DD | --now ISO-8601] [--time-zone IANA] [--southern] [--png FILE] "
      "[--scale N] [--json]",
      "the Moon's phase at an instant, its picture and the principal phases around it",
      "The Moon's cycle fraction (its place in the cycle of phases), the illuminated fraction\n"
      "of its disc seen from the Earth's centre, the phase's name, the age since the last new\n"
      "Moon, whether a principal phase is near, the phase mask chosen for its picture, and the\n"
      "previous and the next four principal phases (UTC and Julian date TD). Without --date or\n"
      "--now: the current instant.",
      {
          {"date", "YYYY-MM-DD", "local noon of this day in the application time zone"},
          {"southern", "", "the picture as seen from the southern hemisphere (turned by 180°)"},
          {"png", "FILE", "write the widget's large moon picture as a PNG file (- for standard output, "
                          "instead of the report)"},
          {"json", "", "print one JSON object instead of text"},
      },
      runMoon,
  };
}

}  // namespace Host
