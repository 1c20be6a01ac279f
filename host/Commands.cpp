#include "host/BarCommand.h"
#include "host/Command.h"
#include "host/GalleryCommand.h"
#include "host/MoonCommand.h"
#include "host/WidgetCommands.h"

namespace Host {

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      updateCommand(),
      appearCommand(),
      eventsCommand(),
      watchCommand(),
      barCommand(),
      setLocationCommand(),
      moonCommand(),
      galleryCommand(),
  };
  return table;
}

const Command* findCommand(const std::string& name) {
  for (const Command& command : commands())
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace Host
