#!/usr/bin/env bash
# Runs the floors of this machine (../shared/limits) and the benchmarks in one go, twice
# over (floors, benchmarks, floors), and prints each benchmark's median as a ratio to its floor
# measured in the same run.
#
# Usage: bench/run_with_floors.sh [BENCH_BINARY] [-- extra Google Benchmark flags]
#   BENCH_BINARY  default build/release/pawstrike_bench
#   LIMITS        the limits build folder (default /tmp/limits-build; built when missing)
#   REPS          repetitions of each benchmark (default 5)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="$here/build/release/pawstrike_bench"
if [[ $# -gt 0 && "$1" != "--" ]]; then
  bench="$1"
  shift
fi
[[ "${1:-}" == "--" ]] && shift
limits_src="$(cd "$here/../../shared/limits" 2>/dev/null && pwd || echo /work/shared/limits)"
limits="${LIMITS:-/tmp/limits-build}"
reps="${REPS:-5}"
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS="${LP_NUM_THREADS:-8}"

if [[ ! -x "$limits/loop_limit" ]]; then
  cmake -S "$limits_src" -B "$limits" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$limits" -j"$(nproc)" >/dev/null
fi

field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p"; }
floors() {  # prints "loop_ns physics_us render_ms"
  local loop physics render
  loop=$("$limits/loop_limit" | grep '^RESULT' | field median_ns)
  physics=$("$limits/physics_limit" | grep '^RESULT' | field median_us)
  render=$("$limits/render_limit" full | grep '^RESULT' | field median_ms)
  echo "$loop $physics $render"
}

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
read -r loop1 physics1 render1 < <(floors)
"$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null 2>&1
read -r loop2 physics2 render2 < <(floors)

python3 - "$loop1" "$loop2" "$physics1" "$physics2" "$render1" "$render2" "$out" <<'EOF'
import json, sys
loop = (float(sys.argv[1]) + float(sys.argv[2])) / 2            # ns
physics = (float(sys.argv[3]) + float(sys.argv[4])) / 2 * 1e3   # ns
render = (float(sys.argv[5]) + float(sys.argv[6])) / 2 * 1e6    # ns
scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
print(f"floors: loop {loop:.0f} ns, physics {physics / 1e3:.1f} us, render {render / 1e6:.2f} ms "
      f"(mean of the runs before and after)")
for b in json.load(open(sys.argv[7]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"]
    real = b["real_time"] * scale[b["time_unit"]]
    if "Prefs" in name:  # disk writes: no floor measures them
        print(f"{name:32s} {real / 1e6:10.1f} ms  (no floor)")
        continue
    if "Memory" in name:  # no floor measures memory
        against = f", {b['ratio_to_60']:.2f} x the 60-frame run" if "ratio_to_60" in b else ""
        print(f"{name:32s} {b['peak_MiB']:10.1f} MiB peak (no floor){against}, {real / 1e6:.0f} ms")
        continue
    if "PhysicsLoop" in name:  # a whole battle frame: a physics step and the game's loop
        floor, label = physics + loop, "(physics_limit + loop_limit)"
    elif "Physics" in name:
        floor, label = physics, "physics_limit"
    elif "Render" in name or "ColdStart" in name:
        floor, label = render, "render_limit full"
    else:
        floor, label = loop, "loop_limit"
    unit = "us" if real < 1e6 else "ms"
    shown = real / (1e3 if unit == "us" else 1e6)
    print(f"{name:32s} {shown:10.1f} {unit}  = {real / floor:7.1f} x {label}")
EOF
