#!/usr/bin/env bash
# Our benchmarks side by side with gnuplot and R on the same data, medians in milliseconds, like
# against like: the work of one plot or one import, each program's start left out.
#   Charts: 10 series x 511 points at 1280 x 800, as lines with markers, as bars side by side and
#   as filled areas. Ours: one repaint of the chart window (BM_Refresh/<type>). gnuplot: one plot
#   to SVG (and the lines to PNG), as the difference between a run that draws the plot 11 times
#   and one that draws it once, divided by 10, so that gnuplot's start and its reading of the
#   data drop out.
#   Imports: the 512 x 32 tab-separated text and the 511 x 31 dBASE table into the program's own
#   sheet with its grid window (BM_Import*) against R's read.delim2 and read.dbf (timed inside R
#   in batches of ten, without R's start).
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
ours_bar=$(median_of bench_chart_refresh '^BM_Refresh/bar_apart$')
ours_area=$(median_of bench_chart_refresh '^BM_Refresh/area$')
ours_text=$(median_of bench_app_import '^BM_ImportText512x32$')
ours_dbf=$(median_of bench_app_import '^BM_ImportDbf511x31$')

# The chart's data: rows 2 .. 512 of columns 2 .. 11 of the benchmark's sheet.
awk 'BEGIN { for (r = 2; r <= 512; ++r) { line = "P" r; for (c = 2; c <= 11; ++c) line = line "\t" ((r * 37 + c * 11) % 500) / 5; print line } }' >"$work/series.tsv"
plot_command() {  # style
    case $1 in
    line) echo "plot for [i=2:11] '$work/series.tsv' using 0:i with linespoints pointtype 4 title sprintf('Reihe %d', i - 1)" ;;
    bar) echo "plot for [i=2:11] '$work/series.tsv' using (\$0 + (i - 6.5) * 0.09):i with boxes title sprintf('Reihe %d', i - 1)" ;;
    area) echo "plot for [i=2:11] '$work/series.tsv' using 0:i with filledcurves y1=0 title sprintf('Reihe %d', i - 1)" ;;
    esac
}
script() {  # terminal, style, plots: a gnuplot script drawing the plot that many times
    printf '%s\n' "set terminal $1 size 1280,800" "set key outside right top" "set yrange [0:100]" \
        "set style fill solid 1.0" "set boxwidth 0.09"
    for ((k = 0; k < $3; ++k)); do
        echo "set output '$work/out.$k'"
        plot_command "$2"
    done
}
run_median() {  # script: the median of whole runs in microseconds
    local t=()
    for ((i = 0; i < runs; ++i)); do
        local a b
        a=$(date +%s%N)
        gnuplot "$1"
        b=$(date +%s%N)
        t+=("$(((b - a) / 1000))")
    done
    printf '%s\n' "${t[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
per_plot() {  # terminal, style: ms of one plot, gnuplot's start and its reading of the data left out
    script "$1" "$2" 1 >"$work/one.gp"
    script "$1" "$2" 11 >"$work/eleven.gp"
    local one eleven
    one=$(run_median "$work/one.gp")
    eleven=$(run_median "$work/eleven.gp")
    awk -v a="$one" -v b="$eleven" 'BEGIN { printf "%.2f\n", (b - a) / 10 / 1000 }'
}
gp_line_svg=$(per_plot svg line)
gp_line_png=$(per_plot png line)
gp_bar_svg=$(per_plot svg bar)
gp_area_svg=$(per_plot svg area)

read -r r_text r_dbf < <(Rscript --vanilla -e "
suppressMessages(library(foreign))
med <- function(f) { t <- replicate($runs, system.time(for (i in 1:10) f())[['elapsed']] / 10); median(t) * 1000 }
txt <- file.path('$work', 'zup_bench_import.txt'); dbf <- file.path('$work', 'zup_bench_import.dbf')
cat(sprintf('%.2f %.2f\n', med(function() read.delim2(txt)), med(function() read.dbf(dbf))))
")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo "Medians in ms over $runs runs, $(nproc) cores; one plot or one import each, without the programs' start"
printf '%-52s %9s %9s %7s\n' "work" "zupgraf" "peer" "ratio"
row() { printf '%-52s %9s %9s %7s\n' "$1" "$2" "$3" "$(ratio "$3" "$2")"; }
row "lines with markers 10 x 511, 1280 x 800: gnuplot SVG" "$ours_line" "$gp_line_svg"
row "lines with markers 10 x 511, 1280 x 800: gnuplot PNG" "$ours_line" "$gp_line_png"
row "bars side by side 10 x 511, 1280 x 800: gnuplot SVG" "$ours_bar" "$gp_bar_svg"
row "areas 10 x 511, 1280 x 800: gnuplot SVG" "$ours_area" "$gp_area_svg"
row "text 512 x 32: R read.delim2" "$ours_text" "$r_text"
row "dBASE 511 x 31: R read.dbf" "$ours_dbf" "$r_dbf"
echo "(ratio: the peer's time over ours; above 1 we are faster)"
