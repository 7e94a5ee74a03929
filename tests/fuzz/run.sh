#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in their own build directory and runs them on
# their seed corpora (tests/fuzz/corpus/<target>/).
#
#   run.sh TARGET [SECONDS]   one target for SECONDS (default 60)
#   run.sh all [SECONDS]      every target, SECONDS shared out (default 60)
#   run.sh SECONDS            the same as "all SECONDS"
#
# Targets: musfile merge config help keydecode cdrom. New inputs found go to
# a scratch copy of the corpus; a finding stops the run with libFuzzer's
# report, its input saved in the build directory, and a non-zero status.
set -eu
targets="musfile merge config help keydecode cdrom"
case "${1:-all}" in
  [0-9]*) which=all; seconds=$1 ;;
  *) which=${1:-all}; seconds=${2:-60} ;;
esac
if [ "$which" != all ]; then
  case " $targets " in
    *" $which "*) targets=$which ;;
    *) echo "run.sh: no fuzz target \"$which\" (targets: $targets)" >&2; exit 2 ;;
  esac
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${SPW_FUZZ_BUILD:-$root/build-fuzz}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g -O1"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DSPOOLWS_TESTS=OFF -DSPOOLWS_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" >/dev/null
libs="spw_platform spw_store spw_ui spw_config spw_db spw_shell spw_select spw_arrange"
for d in album tools; do
  ls "$root/$d"/*.cpp >/dev/null 2>&1 && libs="$libs spw_$d"
done
cmake --build "$build" --target $libs sample_db -j8 >/dev/null
archives=""
for l in $libs; do archives="$archives $build/lib$l.a"; done
pids=""
for t in $targets; do
  clang++ -std=c++20 $flags -fsanitize=fuzzer -I"$root" -I"$here" -DSPW_SAMPLE_MUS="\"$build/SAMPLE.MUS\"" \
    "$here/fuzz_$t.cpp" -Wl,--start-group $archives -Wl,--end-group \
    $(pkg-config --libs ncursesw libcdio) -lshp -o "$build/fuzz_$t" &
  pids="$pids $!"
done
for p in $pids; do wait "$p"; done

count=$(echo $targets | wc -w)
each=$((seconds / count))
[ "$each" -ge 1 ] || each=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"
for t in $targets; do
  case $t in
    keydecode) maxlen=4096 ;;
    config|cdrom) maxlen=8192 ;;
    *) maxlen=65536 ;;
  esac
  mkdir "$work/$t"
  cp "$here/corpus/$t"/* "$work/$t"/
  # libFuzzer's progress goes to a log; its summary (or, on a finding, the
  # end of the log with the report) is printed.
  if ./fuzz_"$t" -max_total_time="$each" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work/$t" 2> "$work/$t.log"; then
    echo "== fuzz_$t ($each s)"
    grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)" "$work/$t.log"
  else
    echo "== fuzz_$t: FINDING"
    tail -n 60 "$work/$t.log"
    exit 1
  fi
done
