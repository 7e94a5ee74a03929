#!/bin/sh
# Builds the music-file fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in its own build directory and runs it on the
# seed corpus for the given number of seconds (default 60).
set -eu
seconds=${1:-60}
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
cmake --build "$build" --target $libs -j8 >/dev/null
archives=""
for l in $libs; do archives="$archives $build/lib$l.a"; done
clang++ -std=c++20 $flags -fsanitize=fuzzer -I"$root" "$here/fuzz_musfile.cpp" \
  -Wl,--start-group $archives -Wl,--end-group $(pkg-config --libs ncursesw libcdio) -lshp -o "$build/fuzz_musfile"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$here"/corpus/* "$work/corpus"/
cd "$build"
# libFuzzer's progress goes to a log; its summary (or, on a finding, the
# end of the log with the report) is printed.
if ./fuzz_musfile -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus" 2> "$work/fuzz.log"; then
  grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)" "$work/fuzz.log"
else
  tail -n 60 "$work/fuzz.log"
  exit 1
fi
