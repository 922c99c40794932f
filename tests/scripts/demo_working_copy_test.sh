#!/usr/bin/env bash
# scripts/demo-copy makes the working copy of the example once, outside the
# repository, and leaves the example as it is.
set -euo pipefail
repo="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
before="$(cd "$repo/examples/demo" && ls -A | sort)"

model="$(XDG_DATA_HOME="$data" "$repo/scripts/demo-copy")"
[ "$model" = "$data/Aquiverse/demo/DEMO.aq5" ] || fail "copy at $model"
cmp -s "$model" "$repo/examples/demo/DEMO.aq5" || fail "the copy differs from the example"
case "$model" in "$repo"/*) fail "the copy lies in the repository" ;; esac

# A session's changes stay in the copy: a second call keeps them.
echo "changed" > "$data/Aquiverse/demo/DEMO._83"
printf '[INFO]\r\nDESCRIPTION=mine\r\n' >> "$model"
again="$(XDG_DATA_HOME="$data" "$repo/scripts/demo-copy")"
[ "$again" = "$model" ] || fail "second copy at $again"
grep -q "DESCRIPTION=mine" "$model" || fail "the working copy was made again"
[ -f "$data/Aquiverse/demo/DEMO._83" ] || fail "a file of the session was lost"

after="$(cd "$repo/examples/demo" && ls -A | sort)"
[ "$before" = "$after" ] || fail "the example's files changed"
echo "ok"
