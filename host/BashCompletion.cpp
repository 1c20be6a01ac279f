/*
 * Builds a bash completion script as one string from the program's tables of commands and options,
 * and provides the command that prints it. Fixed shell text splits the words and finds the
 * command; generated case statements add the names and what completes each value. The pieces run
 * in sequence inside one shell function and share its local variables, so each must come after the
 * piece that sets what it reads. The tables are read when the script is made, so a script saved
 * earlier does not follow later changes to them.
 */
#include "host/BashCompletion.h"

#include <algorithm>
#include <map>
#include <vector>

#include "host/Messages.h"
#include "platform/Locale.h"

namespace Host {

namespace {

// The helpers the completion function calls: files of one extension,
// directories, zones. `cur` is the word being completed.
constexpr const char* kHelpers = R"sh(_corvala_widget_files() {
  if declare -F _filedir >/dev/null; then
    _filedir "$1"
  else
    COMPREPLY=($(compgen -f -X "!*.$1" -- "$cur") $(compgen -d -- "$cur"))
  fi
}

_corvala_widget_directories() {
  if declare -F _filedir >/dev/null; then
    _filedir -d
  else
    COMPREPLY=($(compgen -d -- "$cur"))
  fi
}

# The zones of the tz database the program reads: TZDIR, else
# /usr/share/zoneinfo; its zones and links from tzdata.zi, else its files.
_corvala_widget_zones() {
  local dir=${TZDIR:-/usr/share/zoneinfo} zones
  if [[ -r $dir/tzdata.zi ]]; then
    zones=$(awk '$1 == "Z" { print $2 } $1 == "L" { print $3 }' "$dir/tzdata.zi")
  else
    zones=$(cd "$dir" 2>/dev/null && find -L . -type f ! -name '*.*' ! -name localtime ! -name posixrules \
      ! -name leapseconds ! -path './posix/*' ! -path './right/*' 2>/dev/null | sed 's|^\./||')
  fi
  COMPREPLY=($(compgen -W "$zones" -- "$cur"))
}

# Some of the words $1, separated by commas: the last one after the
# commas before it.
_corvala_widget_list() {
  local last=${cur##*,}
  COMPREPLY=($(compgen -P "${cur%"$last"}" -W "$1" -- "$last"))
}

# The words $1 for a command's operand; a word ending in ":" is the start
# of one, with no space after it.
_corvala_widget_operands() {
  COMPREPLY=($(compgen -W "$1" -- "$cur"))
  if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]]; then
    compopt -o nospace 2>/dev/null
  fi
}

)sh";

// The start of the completion function: the words, with "--name=value"
// split as bash-completion's helper splits it, or by hand without it
// (bash breaks words at "=").
constexpr const char* kWords = R"sh(_corvala_widget() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -s || return
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
    if [[ $cur == "=" ]]; then
      cur=""
    elif [[ $prev == "=" ]]; then
      prev=${words[cword - 2]}
    fi
  fi
)sh";

// The command, and after "help" its topic, among the words before.
constexpr const char* kCommandSearch = R"sh(  local command="" topic="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --) break ;;
      -*) continue ;;
    esac
    if [[ -z $command ]]; then
      case " $commands " in *" ${words[i]} "*) command=${words[i]} ;; esac
    elif [[ $command == help && -z $topic ]]; then
      topic=${words[i]}
    fi
  done
)sh";

// The result is placed between double quotes in the script and split again at spaces by compgen
// -W, so a word must hold no space, quote, dollar sign or backquote.
std::string joinedWords(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::vector<std::string> optionWords(const std::vector<OptionSpec>& specs)
{
    std::vector<std::string> words;
    for (const OptionSpec& spec : specs) words.push_back("--" + spec.name);
    return words;
}

// What completing the value of an option does.
std::string valueAction(const OptionSpec& spec)
{
    // Each action ends in return, so that a value is never completed with option or command names.
    // Free text returns with COMPREPLY unset, which offers nothing.
    switch (spec.kind) {
    case ValueKind::text:
        return "return";
    case ValueKind::choice:
        return "COMPREPLY=($(compgen -W \"" + joinedWords(spec.choiceWords()) + "\" -- \"$cur\")); return";
    case ValueKind::directory:
        return "_corvala_widget_directories; return";
    case ValueKind::pngFile:
        return "_corvala_widget_files png; return";
    case ValueKind::timeZone:
        return "_corvala_widget_zones; return";
    // The locales are listed while the script is made and stay fixed in it, whereas the zone
    // helper reads its database at each completion.
    case ValueKind::locale:
        return "COMPREPLY=($(compgen -W \"" + joinedWords(Platform::Locale::availableLocaleIdentifiers())
            + "\" -- \"$cur\")); return";
    // The helper completes what follows the last comma: with "a,b" typed, "b" is matched against
    // the words and "a," is put back before each match.
    case ValueKind::choiceList:
        return "_corvala_widget_list \"" + joinedWords(spec.choiceWords()) + "\"; return";
    }
    return "return";
}

// One option of a table and the command whose table it is (empty for a
// global one).
struct TableOption {
    std::string command;
    // Borrowed from the table, which must outlive the list.
    const OptionSpec* spec;
};

// "--a|--b) what ;;": the options that take a value of one kind; an option
// whose value differs between commands (--format of bar, events and next)
// chooses by the command.
std::string valueCases(const std::vector<TableOption>& options)
{
    // Sorted by name, so the same tables give the same script. An option found in several commands
    // gathers one entry for each.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byName; // name -> (command, action)
    for (const TableOption& option : options)
        if (option.spec->takesValue())
            byName["--" + option.spec->name].emplace_back(option.command, valueAction(*option.spec));
    // Keyed by the action's text, so that options completed alike share one arm: two that take a
    // PNG file become "--a|--b) _corvala_widget_files png; return ;;".
    std::map<std::string, std::vector<std::string>> byAction;
    std::string perCommand;
    for (const auto& [name, actions] : byName) {
        const std::string& first = actions[0].second;
        // Compares the generated text, not the kind: two choice options with different words count
        // as different.
        const bool one = std::all_of(actions.begin(), actions.end(), [&](const auto& a) { return a.second == first; });
        if (one) {
            byAction[actions[0].second].push_back(name);
            continue;
        }
        // The inner case picks the action by $command. The return after it serves a line where
        // none of these commands was found, and offers nothing.
        perCommand += "    " + name + ")\n      case $command in\n";
        for (const auto& [command, action] : actions) perCommand += "        " + command + ") " + action + " ;;\n";
        perCommand += "      esac\n      return ;;\n";
    }
    // $prev holds the option's name for "--name value" and for "--name=value" alike, since the
    // words were split at "=" before.
    std::string text = "  case $prev in\n";
    for (const auto& [action, names] : byAction) {
        std::string pattern;
        for (const std::string& name : names) pattern += (pattern.empty() ? "" : "|") + name;
        text += "    " + pattern + ") " + action + " ;;\n";
    }
    // A name goes either into a shared arm or into an arm of its own, so the order of the two
    // groups does not matter.
    return text + perCommand + "  esac\n";
}

int runCompletion(const CommandContext& context)
{
    context.out << bashCompletionScript();
    return kExitSuccess;
}

} // namespace

std::string bashCompletionScript()
{
    std::vector<std::string> commandNames;
    std::vector<TableOption> every;
    // The address of the table's own element is kept, so the loop variable must stay a reference;
    // a copy would be gone after its round.
    for (const OptionSpec& spec : globalOptionSpecs()) every.push_back({"", &spec});
    for (const Command& command : commands()) {
        commandNames.push_back(command.name);
        for (const OptionSpec& spec : command.options) every.push_back({command.name, &spec});
    }
    std::vector<std::string> globals = optionWords(globalOptionSpecs());
    // Added to the offered words only. The value cases are built from the other list, so these are
    // never taken to expect a value.
    globals.insert(globals.end(), {"--help", "-h", "--version"});

    std::string script = std::string("# bash completion for ") + kProgramName + ", made by `" + kProgramName
        + " completion` from the program's own tables of commands and options.\n\n";
    script += kHelpers;
    script += kWords;
    // Must precede the command search, which looks each word up in $commands with spaces around
    // both, so that part of a name does not match.
    script += "  local commands=\"" + joinedWords(commandNames) + "\"\n";
    script += "  local globals=\"" + joinedWords(globals) + "\"\n";
    script += kCommandSearch;
    // Placed after the search because some arms read $command, and before the rest so that an
    // option waiting for its value comes first.
    script += valueCases(every);
    // The topic of help is a command name. Once one is given nothing more is offered, and the
    // return keeps options out in both cases.
    script += "  if [[ $command == help ]]; then\n"
              "    [[ -z $topic ]] && COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
              "    return\n"
              "  fi\n";
    // Starts from the global options and appends those of the command found; the space after the
    // opening quote separates the two lists. A command without options gets no arm and keeps the
    // global ones.
    script += "  local options=$globals\n  case $command in\n";
    for (const Command& command : commands())
        if (!command.options.empty())
            script += "    " + command.name + ") options+=\" " + joinedWords(optionWords(command.options)) + "\" ;;\n";
    script += "  esac\n";
    // Operands are offered for an empty word too, so options of such a command appear only once a
    // dash is typed. A command without operand words falls through to the options below.
    script += "  if [[ $cur != -* ]]; then\n    case $command in\n";
    for (const Command& command : commands())
        if (!command.operandWords.empty())
            script += "      " + command.name + ") _corvala_widget_operands \"" + joinedWords(command.operandWords)
                + "\"; return ;;\n";
    script += "    esac\n  fi\n";
    // Command names are offered only while no command was found and the word does not start with a
    // dash; otherwise the options gathered above are.
    script += "  if [[ $cur == -* || -n $command ]]; then\n"
              "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
              "  else\n"
              "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
              "  fi\n"
              "}\n";
    // Runs when the script is sourced and ties the function to the program's name; without it bash
    // would never call the function.
    script += std::string("complete -F _corvala_widget ") + kProgramName + "\n";
    return script;
}

Command completionCommand()
{
    return Command{
        "completion",
        "completion",
        "print the bash completion of the program",
        "Prints the program's completion for bash, made from the same tables of commands and\n"
        "options as this help and the manual page; cmake --install puts it where bash-completion\n"
        "finds it (share/bash-completion/completions). Without installing:\n"
        "source <(corvala-widget completion)",
        {},
        runCompletion,
    };
}

} // namespace Host
