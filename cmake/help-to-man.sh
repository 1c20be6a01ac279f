#!/bin/sh
# Writes the manual page of corvala-widget (or of corvala-desktop) from the
# program's own usage texts: `PROGRAM --help` for the name, the synopsis,
# the description, the commands, the global options, the exit status, the
# environment, the files, the examples and the pages to see also, and
# `PROGRAM help COMMAND` for each command's section when it has commands.
#
#   help-to-man.sh PROGRAM VERSION OUTPUT
set -eu
program=$1
version=$2
output=$3
temporary="$output.tmp"

# Usage texts as roff: headings ending in ':' become sections, indented
# "head  text" rows tagged paragraphs, the lines before the first blank one
# a verbatim synopsis.
to_roff='
function esc(s) {
  gsub(/\\/, "\\e", s)
  gsub(/-/, "\\-", s)
  gsub(/"/, "\\(dq", s)
  if (s ~ /^[.'"'"']/) s = "\\&" s
  # `name`, a name the program takes, in bold rather than with its quotes.
  while (match(s, /`[^`]*`/)) s = substr(s, 1, RSTART - 1) "\\fB" substr(s, RSTART + 1, RLENGTH - 2) "\\fR" substr(s, RSTART + RLENGTH)
  return s
}
function last_bar(s,   i) { for (i = length(s); i > 0; i--) if (substr(s, i, 1) == "|") return i; return 0 }
function flush_text() { if (text != "") { print esc(text); text = "" } }
BEGIN { state = "synopsis" }
state == "synopsis" {
  if ($0 == "") { print ".fi"; state = "body"; pending = 1; next }
  line = $0; sub(/^usage: /, "", line)
  if (mode == "command" && line ~ /^ /) { sub(/^ +/, "", line); line = "    " line } else sub(/^ +/, "", line)
  if (!started) { print (mode == "program" ? ".SH SYNOPSIS" : ".SS " esc(command)); print ".nf"; started = 1 }
  # A line too long for the page (a list of words joined by bars) breaks
  # after a bar, the rest indented.
  while (length(line) > 76 && (cut = last_bar(substr(line, 1, 76))) > 0) {
    print esc(substr(line, 1, cut)); line = "        " substr(line, cut + 1)
  }
  print esc(line); next
}
/^Global options/ && mode == "command" { exit }
/^Run '"'"'/ && mode == "program" { next }
# A heading begins a paragraph and is short; a line of a paragraph that
# happens to end in a colon is text.
pending && length($0) <= 60 && /^[^ ].*:$/ {
  flush_text(); pending = 0
  title = $0; sub(/ *\(.*\)/, "", title); sub(/:$/, "", title)
  if (mode == "program") print ".SH \"" toupper(esc(title)) "\""
  else print ".PP\n" esc(title) ":"
  next
}
/^$/ { flush_text(); pending = 1; next }
/^  [^ ]/ {
  flush_text(); pending = 0
  row = substr($0, 3); gap = index(row, "  ")
  print ".TP"
  if (gap == 0) { print ".B " esc(row); next }
  print ".B " esc(substr(row, 1, gap - 1))
  rest = substr(row, gap); sub(/^ +/, "", rest); text = rest
  next
}
/^   / { line = $0; sub(/^ +/, "", line); text = (text == "" ? line : text " " line); next }
{
  if (mode == "program" && !described) { print ".SH DESCRIPTION"; described = 1; pending = 0 }
  if (pending) { print ".PP"; pending = 0 }
  text = (text == "" ? $0 : text " " $0)
}
END { flush_text() }
'

"$program" --help >"$temporary.help"
# NAME: the first line of the description, its first letter in lower case.
summary=$(sed -n '/^$/,$p' "$temporary.help" | sed -n '/^[^ ]/{p;q;}' | sed 's/\.$//; s/^./\L&/')
name=$(basename "$program")
{
  printf '.TH %s 1 "" "corvala %s" "User Commands"\n' "$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')" "$version"
  printf '.SH NAME\n%s \\- %s\n' "$(printf '%s' "$name" | sed 's/-/\\-/g')" "$summary"
  awk -v mode=program "$to_roff" "$temporary.help"
  if grep -q '^Commands:$' "$temporary.help"; then printf '.SH "COMMAND DETAILS"\n'; fi
  sed -n '/^Commands:$/,/^$/p' "$temporary.help" | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p' |
    while read -r command; do
      "$program" help "$command" | awk -v mode=command -v command="$command" "$to_roff"
    done
} >"$temporary"
rm -f "$temporary.help"
mv "$temporary" "$output"
