#!/usr/bin/env bash
# satovi.exe under Wine read as a screen reader on Windows reads it (MSAA, through Wine's oleacc):
# the form holds the check box (the system's own object), the status line as its status bar, and
# one grouping "Labels" with every number as a static text with its caption and its place inside
# the form; the status line's count grows ten times a second, and its change is told to readers
# four times a second; a hit test finds a label and the status line by their places.
#   accessibility_test.sh SATOVI_EXE ACCESSIBLE_TREE_READER_EXE
source "$(dirname "$0")/wine_harness.sh" || exit 1
source "$(dirname "$0")/../support/status_text.sh" || exit 1
# The words the program adds for a reader in English, which this reader checks.
export LC_ALL=C.UTF-8
exe="$1"
reader="$2"
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$exe" >"$work/satovi.log" 2>&1 &
app=$!
form="$(xsession_wait_for_window Form1)" || fail "no window titled Form1"
sleep 2
"$wine" "$reader" >"$work/tree.log" 2>&1 || fail "the reader failed: $(tail -n 3 "$work/tree.log")"
tree="$(tr -d '\r' <"$work/tree.log")"

read -r cx cy cw ch < <(client_bounds "$form")
grep -Eq '^form role=10 name="Form1" at='"$cx,$cy,$cw,$ch"' children=3$' <<<"$tree" ||
  fail "the form: $(head -n 1 <<<"$tree") (client area $cx,$cy,$cw,$ch)"
grep -Eq '^child 1 role=[0-9]+ name="CheckBox1" at=' <<<"$tree" || fail "no check box first: $(sed -n 2p <<<"$tree")"
grep -Eq '^child 2 role=23 name="'"$status_pattern"'" at=' <<<"$tree" ||
  fail "no status bar second: $(sed -n 3p <<<"$tree")"
grep -Eq '^child 3 role=20 name="Labels: [0-9,]+ numbers?' <<<"$tree" || fail "no grouping Labels third: $(grep '^child 3' <<<"$tree")"
count="$(grep -Ec '^label [0-9]+ role=41 name="[0-9]+" at=' <<<"$tree")"
announced="$(grep '^child 3' <<<"$tree" | sed 's/.*children=//')"
[ "$count" -ge 10 ] && [ "$count" -eq "$announced" ] ||
  fail "$count labels read as static texts with numbers, of $announced in the group"
# Every label lies inside the form's client area on the screen.
outside="$(grep '^label ' <<<"$tree" | sed 's/.* at=//' | awk -F, -v x="$cx" -v y="$cy" -v w="$cw" -v h="$ch" \
  '$1 < x || $2 < y || $1 >= x + w || $2 >= y + h { n++ } END { print n + 0 }')"
[ "$outside" -eq 0 ] || fail "$outside labels placed outside the form's client area"

# A hit test finds a label, in the grouping, by its place, and the status line by its own.
read -r lx ly lw lh < <(grep -m 1 '^label ' <<<"$tree" | sed 's/.* at=//; s/,/ /g')
hits="$("$wine" "$reader" --hit $((lx + 1)) $((ly + lh / 2)) 2>&1 | tr -d '\r')"
grep -Eq '^hit role=20 name="Labels' <<<"$hits" && grep -Eq '^hit role=41 name="[0-9]+"' <<<"$hits" ||
  fail "a hit test at the first label's place found: $hits"
# What the hit test found is one of the grouping's children, at the index it says.
read -r id of < <(sed -n 's/^hit role=41 .* child=\([0-9]*\) of=\([0-9]*\)$/\1 \2/p' <<<"$hits")
[ -n "$id" ] && [ "$id" -ge 1 ] && [ "$id" -le "$of" ] || fail "the label found is child ${id:-none} of ${of:-none}: $hits"
read -r sx sy sw sh < <(grep '^child 2 ' <<<"$tree" | sed 's/.* at=//; s/,/ /g')
hits="$("$wine" "$reader" --hit $((sx + sw / 2)) $((sy + sh / 2)) 2>&1 | tr -d '\r')"
grep -Eq '^hit role=23 name="'"$status_prefix_pattern" <<<"$hits" || fail "a hit test at the status line found: $hits"

# The status line's rate: ten a second, read through the reader twice.
status_count() {
  local line
  line="$("$wine" "$reader" --status 2>/dev/null | tr -d '\r' | head -n 1)"
  [[ "$line" =~ $status_regex ]] && echo "${BASH_REMATCH[1]}"
}
first="$(status_count)"
start=$(date +%s%N)
sleep 3
second="$(status_count)"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ -n "$first" ] && [ -n "$second" ] || fail "the status bar could not be read: '$first' '$second'"
rate=$(( (second - first) * 10000 / elapsed_ms ))  # in tenths per second
[ "$rate" -ge 80 ] && [ "$rate" -le 110 ] || fail "the status line counted from $first to $second in $elapsed_ms ms"

# The status line's changes told to readers, four times a second (it changes ten times).
events="$("$wine" "$reader" --events 3 2>&1 | tr -d '\r')"
told="$(sed -n 's/^child 2 named \([0-9]*\) times$/\1/p' <<<"$events")"
[ -n "$told" ] && [ "$told" -ge 9 ] && [ "$told" -le 15 ] || fail "the status line's changes were told: ${events:-never}"
# So are the grouping's, whose name counts the labels, one more each tick.
group_told="$(sed -n 's/^child 3 named \([0-9]*\) times$/\1/p' <<<"$events")"
[ -n "$group_told" ] && [ "$group_told" -ge 9 ] && [ "$group_told" -le 15 ] || fail "the grouping's changes were told: ${events:-never}"

closes_on "closed" 10000 wmctrl -i -c "$form"
echo "ok: $(head -n 1 <<<"$tree"); $(sed -n 2p <<<"$tree"); $count labels in the grouping; status from $first to $second in $elapsed_ms ms, its change told $told times in 3 s, the grouping's $group_told times"
