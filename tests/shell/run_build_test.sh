#!/usr/bin/env bash
# ./scripts/run builds the program, its database tool and the line simulator only: no test, no
# benchmark, no fuzz target.
# run_build_test.sh <source dir> <build dir>
set -euo pipefail
root=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Stand-ins that record the build call and stop the script there (nothing installed, nothing built).
cat > "$tmp/cmake" <<'SH'
#!/bin/sh
echo "$*" >> "$CMAKE_LOG"
case "$1" in --build) exit 3 ;; esac
exit 0
SH
printf '#!/bin/sh\necho "install ok installed"\n' > "$tmp/dpkg-query"
chmod +x "$tmp/cmake" "$tmp/dpkg-query"
if CMAKE_LOG="$tmp/log" PATH="$tmp:$PATH" VELQUEN_BUILD_DIR="$tmp/build" "$root/scripts/run" >/dev/null 2>&1; then
  echo "scripts/run went on past its build step"; exit 1
fi
call=$(grep -e '^--build' "$tmp/log" || true)
targets=$(sed -n 's/.*--target //p' <<<"$call")
if [ "$targets" != "velquen velquen-db velquen-linesim" ]; then
  echo "scripts/run builds: '$call'"; exit 1
fi

# What those targets need in this build tree: no test executable, no fuzz target.
inputs=$(ninja -C "$build" -t inputs velquen velquen-db velquen-linesim)
grep -q 'src/app/main.cpp' <<<"$inputs" || { echo "no inputs listed for velquen"; exit 1; }
if grep -E '(^|/)tests/|fuzz|gtest' <<<"$inputs"; then
  echo "the program's targets pull in the lines above"; exit 1
fi
echo ok
