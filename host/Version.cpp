#include "host/Version.h"

#include "astro/vsop/VSOPBinaryFile.h"
#include "format/Resources.h"
#include "host/Messages.h"
#include "platform/Bundle.h"
#include "widget/DayRecords.h"

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace Host {

std::string versionText() {
  std::string text = std::string("corvala-widget ") + CORVALA_VERSION + "\n";
  // The paths come from the environment: shown escaped like any message.
  const std::string path = Application::getResourcePath(Widget::kCoefficientFileName);
  if (path.empty()) {
    const Platform::Bundle& bundle = Platform::Bundle::mainBundle();
    const auto why = bundle.whyNotAFile(Widget::kCoefficientFileName);
    const std::string reason =
        why ? bundle.resourcesDirectory() + "/" + Widget::kCoefficientFileName + " " + *why
            : std::string(Widget::kCoefficientFileName) + " is not in " + bundle.resourcesDirectory();
    return text + "coefficient file format: unknown (" + printableText(reason) + ")\n";
  }
  Astro::VSOP::VSOPBinaryFile file;
  if (!file.open(path))
    return text + "coefficient file format: unknown (" + printableText(path + ": " + file.error()) + ")\n";
  text += "coefficient file format: " + std::to_string(file.header()->reserved) + " (" + printableText(path) + ")\n";
  file.close();
  return text;
}

}  // namespace Host
