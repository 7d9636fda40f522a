# Sourced by the scripts that read the program's status line, which is written once for every test
# and benchmark in status_text.txt beside this file (the C++ tests read it through StatusText.h):
#   status_format          the line as the program formats it, each %d a count
#   status_prefix          the caption it has before the first tick, the text before the first count
#   status_pattern         an extended regular expression for a status line, each count a group
#   status_prefix_pattern  one for its prefix
#   status_regex           status_pattern anchored at both ends
status_format="$(head -n 1 "$(dirname "${BASH_SOURCE[0]}")/status_text.txt")"
status_prefix="${status_format%%%d*}"
# ere_quote TEXT: TEXT with the characters that mean something in an extended expression escaped.
ere_quote() { sed 's/[][\.*^$(){}+?|/]/\\&/g' <<<"$1"; }
status_prefix_pattern="$(ere_quote "$status_prefix")"
status_pattern="$(ere_quote "$status_format" | sed 's/%d/([0-9]+)/g')"
status_regex="^$status_pattern\$"
