#!/usr/bin/env bash
# Our benchmarks side by side with gnuplot and R on the same data, medians in milliseconds:
#   the line chart with markers, 10 series x 511 points at 1280 x 800, against gnuplot drawing
#   the same series with points to SVG and to PNG (a whole gnuplot run each);
#   the import of the 512 x 32 tab-separated text and of the 511 x 31 dBASE table against R's
#   read.delim2 and read.dbf (timed inside R in batches of ten, without R's start).
# Installs gnuplot and R when they are missing. Usage: compare.sh [runs]   (default 15)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
build=$top/build-release

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
need=()
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
command -v Rscript >/dev/null || need+=(r-base-core)
if [ ${#need[@]} -gt 0 ]; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
if ! Rscript -e 'library(foreign)' >/dev/null 2>&1; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq r-cran-foreign
fi

export QT_QPA_PLATFORM=offscreen
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZUP_TESTS=OFF
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work  # the import benchmark writes its files there

# Our medians: name -> ms
median_of() {  # bench program, filter
    "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" \
        --benchmark_report_aggregates_only=true 2>/dev/null |
        awk '/_median/ {print $2}'
}
ours_line=$(median_of bench_chart_refresh '^BM_Refresh/line_markers$')
ours_text=$(median_of bench_app_import '^BM_ImportText512x32$')
ours_dbf=$(median_of bench_app_import '^BM_ImportDbf511x31$')

# The chart's data: rows 2 .. 512 of columns 2 .. 11 of the benchmark's sheet.
awk 'BEGIN { for (r = 2; r <= 512; ++r) { line = "P" r; for (c = 2; c <= 11; ++c) line = line "\t" ((r * 37 + c * 11) % 500) / 5; print line } }' >"$work/series.tsv"
plot() {  # terminal, output
    cat <<EOF
set terminal $1 size 1280,800
set output '$2'
set key outside right top
set yrange [0:100]
plot for [i=2:11] '$work/series.tsv' using 0:i with linespoints pointtype 4 title sprintf('Reihe %d', i - 1)
EOF
}
plot svg "$work/chart.svg" >"$work/svg.gp"
plot png "$work/chart.png" >"$work/png.gp"
gnuplot_median() {  # script
    local t=()
    for ((i = 0; i < runs; ++i)); do
        local a b
        a=$(date +%s%N)
        gnuplot "$1"
        b=$(date +%s%N)
        t+=("$(((b - a) / 1000))")
    done
    printf '%s\n' "${t[@]}" | sort -n | awk '{v[NR] = $1} END {printf "%.2f\n", v[int((NR + 1) / 2)] / 1000}'
}
gp_svg=$(gnuplot_median "$work/svg.gp")
gp_png=$(gnuplot_median "$work/png.gp")

read -r r_text r_dbf < <(Rscript --vanilla -e "
suppressMessages(library(foreign))
med <- function(f) { t <- replicate($runs, system.time(for (i in 1:10) f())[['elapsed']] / 10); median(t) * 1000 }
txt <- file.path('$work', 'zup_bench_import.txt'); dbf <- file.path('$work', 'zup_bench_import.dbf')
cat(sprintf('%.2f %.2f\n', med(function() read.delim2(txt)), med(function() read.dbf(dbf))))
")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo "Medians in ms over $runs runs, $(nproc) cores"
printf '%-44s %9s %9s %7s\n' "work" "zupgraf" "peer" "ratio"
printf '%-44s %9s %9s %7s\n' "line chart 10 x 511, 1280 x 800: gnuplot SVG" "$ours_line" "$gp_svg" "$(ratio "$gp_svg" "$ours_line")"
printf '%-44s %9s %9s %7s\n' "line chart 10 x 511, 1280 x 800: gnuplot PNG" "$ours_line" "$gp_png" "$(ratio "$gp_png" "$ours_line")"
printf '%-44s %9s %9s %7s\n' "text 512 x 32: R read.delim2" "$ours_text" "$r_text" "$(ratio "$r_text" "$ours_text")"
printf '%-44s %9s %9s %7s\n' "dBASE 511 x 31: R read.dbf" "$ours_dbf" "$r_dbf" "$(ratio "$r_dbf" "$ours_dbf")"
echo "(ratio: the peer's time over ours; above 1 we are faster)"
