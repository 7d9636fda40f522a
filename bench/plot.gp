# Plots a suite's results.tsv: ticks per second per timer and CPU against the number of spawned
# timers, for ours (offscreen and in a real window), the two limits of the name scan and the naive
# Qt version.
# gnuplot -c plot.gp results.tsv plot.png  (the paths as arguments: no quoting of theirs can break
# the script), or gnuplot -e "data='results.tsv'; out='plot.png'" plot.gp
if (ARGC >= 2) { data = ARG1; out = ARG2 }
set terminal pngcairo size 1100,460 font "DejaVu Sans,10"
set output out
set multiplot layout 1,2
set logscale x 2
set xlabel "spawned timers s"
set grid
set key bottom left
set xrange [800:10000]
set xtics ("1000" 1000, "2000" 2000, "4000" 4000, "8000" 8000)

set title "ticks per second per spawned timer"
set ylabel "Hz"
set yrange [0:11]
plot data using 1:2 with linespoints lw 2 pt 7 title "ours, slowest timer", \
     data using 1:3 with linespoints lw 1 pt 6 dt 2 title "ours, median", \
     data using 1:12 with linespoints lw 1 pt 4 title "ours in a real window, slowest timer", \
     data using 1:5 with linespoints lw 2 pt 5 title "limit: pointer list (one core)", \
     data using 1:10 with linespoints lw 1 pt 13 title "limit: dense array (one core)", \
     data using 1:7 with linespoints lw 2 pt 9 title "naive Qt, slowest timer", \
     9.5 with lines lc rgb "gray" dt 3 title "9.5 Hz"

set title "CPU of the GUI thread"
set ylabel "CPU seconds per second"
set yrange [0:1.1]
set key bottom right
plot data using 1:4 with linespoints lw 2 pt 7 title "ours", \
     data using 1:13 with linespoints lw 1 pt 4 title "ours in a real window", \
     data using 1:6 with linespoints lw 2 pt 5 title "pointer list at its rate", \
     data using 1:11 with linespoints lw 1 pt 13 title "dense array at its rate", \
     data using 1:9 with linespoints lw 2 pt 9 title "naive Qt"
unset multiplot
