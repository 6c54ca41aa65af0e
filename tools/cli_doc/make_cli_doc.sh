#!/bin/sh
# Writes docs/cli.md from the program's own help text, so the page says what the program does.
#   tools/cli_doc/make_cli_doc.sh PROGRAM > docs/cli.md
#   tools/cli_doc/make_cli_doc.sh PROGRAM --check docs/cli.md   (exit 1 when the page is stale)
set -eu
program=$1
commands="sim rack ap patterns"

page() {
  echo "# The halvorn-ar command line"
  echo
  echo "Generated from the program's help by \`tools/cli_doc/make_cli_doc.sh\`; a test checks that"
  echo "it is current. Run \`halvorn-ar COMMAND --help\` for the same text."
  echo
  echo "## halvorn-ar"
  echo
  echo '```'
  "$program" --help | sed "s|^Usage: [^ ]*|Usage: halvorn-ar|"
  echo '```'
  for c in $commands; do
    echo
    echo "## halvorn-ar $c"
    echo
    echo '```'
    "$program" "$c" --help | sed "s|^Usage: [^ ]* |Usage: halvorn-ar |"
    echo '```'
  done
}

if [ "${2:-}" = "--check" ]; then
  if page | cmp -s - "$3"; then exit 0; fi
  echo "$3 is out of date: run tools/cli_doc/make_cli_doc.sh $program > $3" >&2
  page | diff "$3" - >&2 || true
  exit 1
fi
page
