#!/usr/bin/env bash
# Builds the release of one commit twice and compares the two bit for bit:
# each build in a fresh clone of its own (different folders, different path
# lengths, nothing shared), the second one later and with the wall clock
# moved two days ahead (faketime), while SOURCE_DATE_EPOCH stays the
# commit's. Every file of the two release folders must be the same, and so
# must the Windows executables' debug files, which ship nowhere but which
# the executables' debug links name with a checksum. On a difference
# diffoscope shows where.
#
#   check_reproducible.sh [COMMIT]     (default: HEAD of this checkout)
#
# Prints how long each build took; KEEP=1 keeps the two clones.
set -uo pipefail
source_repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$source_repo" rev-parse "${1:-HEAD}") || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/zeltar-reproducible.XXXXXX")
if [[ ${KEEP:-0} == 1 ]]; then
  echo "keeping the builds in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# build FOLDER LABEL [COMMAND PREFIX...]: the release of $commit in FOLDER/out.
build() {
  local folder=$1 label=$2 started=$SECONDS
  shift 2
  git clone -q --no-hardlinks "$source_repo" "$folder" && git -C "$folder" checkout -q "$commit" || return 1
  echo "== $label: $folder ($(date -u '+%F %T' ) by the wall clock it sees: $("$@" date -u '+%F %T'))"
  if ! (cd "$folder" && "$@" ./scripts/release --out "$folder/out") >"$work/$label.log" 2>&1; then
    tail -n 40 "$work/$label.log"
    echo "$label: the release build FAILED"
    return 1
  fi
  echo "$label: built in $((SECONDS - started)) s"
}

# The second build's clock runs two days ahead, so that any date or time of
# the wall clock that leaks into an artifact shows.
later=()
if command -v faketime >/dev/null; then
  later=(faketime -f +2d)
else
  echo "faketime is missing (scripts/setup installs it): the second build sees the same clock"
fi

first=$work/a/zeltar
second=$work/second-build-in-a-longer-folder/zeltar-updater-source
build "$first" "first build" || exit 1
build "$second" "second build" "${later[@]}" || exit 1

# What to compare: the release folder and the debug files beside the built executables.
mapfile -t files < <(cd "$first" && find out -type f | LC_ALL=C sort; \
  find build/release/windows/bin -maxdepth 1 -name '*.debug' | LC_ALL=C sort)
identical=0
different=0
for file in "${files[@]}"; do
  if cmp -s "$first/$file" "$second/$file"; then
    echo "identical: $file ($(sha256sum <"$first/$file" | cut -c1-16))"
    identical=$((identical + 1))
  else
    echo "DIFFERENT: $file"
    different=$((different + 1))
    if [[ -e $second/$file ]] && command -v diffoscope >/dev/null; then
      diffoscope --text - --max-text-report-size 200000 "$first/$file" "$second/$file" | head -n 300
    fi
  fi
done
extra=$(cd "$second" && find out -type f | LC_ALL=C sort | comm -13 <(cd "$first" && find out -type f | LC_ALL=C sort) -)
[[ -z $extra ]] || { echo "DIFFERENT: only the second build made: $extra"; different=$((different + 1)); }
((identical > 0)) || { echo "nothing was compared"; different=$((different + 1)); }

echo "reproducible: $identical identical, $different different"
((different == 0))
