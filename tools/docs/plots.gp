# Draws the manual's plots from the CSV files of carvello-measure.
# Called by make-plots.sh with the variables data (the CSV folder) and plots (the PNG folder).

set datafile separator comma
set terminal pngcairo size 1200,520 noenhanced font "DejaVu Sans,11" linewidth 1.6
set grid xtics ytics mxtics mytics lc rgb "#e4e4e4" lw 1, lc rgb "#f2f2f2" lw 1
set border lc rgb "#555555"
set key box lc rgb "#bbbbbb" opaque samplen 2.5 spacing 1.1

# One colour per DRIVE setting (0, 35, 70, 100) and per WARMTH setting (0, 50, 100).
drive0 = "#8c8c8c"; drive35 = "#1f77b4"; drive70 = "#ff7f0e"; drive100 = "#d62728"
warm0 = "#8c8c8c"; warm50 = "#c49c00"; warm100 = "#8c2d04"
modern = "#1f77b4"; vintage = "#b5542a"

csv(name) = data . "/" . name
png(name) = plots . "/" . name

# Two panels side by side, MODERN left and VINTAGE right.
set macros
leftPanel = "set lmargin at screen 0.07; set rmargin at screen 0.49"
rightPanel = "set lmargin at screen 0.57; set rmargin at screen 0.99"
panels = "set tmargin at screen 0.86; set bmargin at screen 0.13"

#------------------------------------------------------------------------------
# Frequency response against DRIVE (WARMTH 0, so that the head bump stays out).
set output png("response-drive.png")
set multiplot title "Frequency response at -30 dBFS against DRIVE (WARMTH 0, WOW & FLUTTER 0, OUTPUT 0 dB)" font ",13"
@panels
set logscale x
set xrange [19.5:20500]
set xtics ("20" 20, "50" 50, "100" 100, "200" 200, "500" 500, "1k" 1000, "2k" 2000, "5k" 5000, "10k" 10000, "20k" 20000)
set mxtics 10
set yrange [-6:16]
set ytics 2
set xlabel "Frequency (Hz)"
set ylabel "Gain (dB)"
set key bottom left title "DRIVE"
@leftPanel
set title "MODERN"
plot csv("response.csv") using 1:2 with lines lc rgb drive0 title "0 %", \
     "" using 1:3 with lines lc rgb drive35 title "35 %", \
     "" using 1:4 with lines lc rgb drive70 title "70 %", \
     "" using 1:5 with lines lc rgb drive100 title "100 %"
@rightPanel
set title "VINTAGE"
plot csv("response.csv") using 1:6 with lines lc rgb drive0 title "0 %", \
     "" using 1:7 with lines lc rgb drive35 title "35 %", \
     "" using 1:8 with lines lc rgb drive70 title "70 %", \
     "" using 1:9 with lines lc rgb drive100 title "100 %"
unset multiplot

#------------------------------------------------------------------------------
# Frequency response against WARMTH (the head bump).
set output png("response-warmth.png")
set multiplot title "Frequency response at -30 dBFS against WARMTH (DRIVE 35 %, WOW & FLUTTER 0, OUTPUT 0 dB)" font ",13"
@panels
set yrange [-6:12]
set key top right title "WARMTH"
@leftPanel
set title "MODERN"
plot csv("warmth.csv") using 1:2 with lines lc rgb warm0 title "0 %", \
     "" using 1:3 with lines lc rgb warm50 title "50 %", \
     "" using 1:4 with lines lc rgb warm100 title "100 %"
@rightPanel
set title "VINTAGE"
plot csv("warmth.csv") using 1:5 with lines lc rgb warm0 title "0 %", \
     "" using 1:6 with lines lc rgb warm50 title "50 %", \
     "" using 1:7 with lines lc rgb warm100 title "100 %"
unset multiplot
unset logscale x
set xtics autofreq
set mxtics default

#------------------------------------------------------------------------------
# Level in against level out at 1 kHz.
set output png("levels.png")
set multiplot title "Level out against level in, 1 kHz sine (WARMTH 50 %, OUTPUT 0 dB)" font ",13"
@panels
set xrange [-40:6]
set yrange [-42:6]
set xtics 6
set ytics 6
set mxtics 3
set mytics 3
set xlabel "Input level (dBFS, sine peak)"
set ylabel "Output level (dBFS, sine peak)"
set key top left title "DRIVE"
@leftPanel
set title "MODERN"
plot x with lines dt 2 lc rgb "#aaaaaa" title "unchanged", \
     csv("levels.csv") using 1:2 with linespoints pt 7 ps 0.5 lc rgb drive0 title "0 %", \
     "" using 1:3 with linespoints pt 7 ps 0.5 lc rgb drive35 title "35 %", \
     "" using 1:4 with linespoints pt 7 ps 0.5 lc rgb drive70 title "70 %", \
     "" using 1:5 with linespoints pt 7 ps 0.5 lc rgb drive100 title "100 %"
@rightPanel
set title "VINTAGE"
plot x with lines dt 2 lc rgb "#aaaaaa" title "unchanged", \
     csv("levels.csv") using 1:6 with linespoints pt 7 ps 0.5 lc rgb drive0 title "0 %", \
     "" using 1:7 with linespoints pt 7 ps 0.5 lc rgb drive35 title "35 %", \
     "" using 1:8 with linespoints pt 7 ps 0.5 lc rgb drive70 title "70 %", \
     "" using 1:9 with linespoints pt 7 ps 0.5 lc rgb drive100 title "100 %"
unset multiplot

#------------------------------------------------------------------------------
# THD+N against level at 1 kHz.
set output png("thdn.png")
set multiplot title "THD+N against input level, 1 kHz sine (WARMTH 50 %, OUTPUT 0 dB)" font ",13"
@panels
set xrange [-40:6]
set yrange [-100:0]
set ytics 10
set mytics 2
set xlabel "Input level (dBFS, sine peak)"
set ylabel "THD+N (dB relative to the tone)"
set key top left title "DRIVE"
@leftPanel
set title "MODERN"
plot csv("thdn.csv") using 1:2 with linespoints pt 7 ps 0.5 lc rgb drive0 title "0 %", \
     "" using 1:3 with linespoints pt 7 ps 0.5 lc rgb drive35 title "35 %", \
     "" using 1:4 with linespoints pt 7 ps 0.5 lc rgb drive70 title "70 %", \
     "" using 1:5 with linespoints pt 7 ps 0.5 lc rgb drive100 title "100 %"
@rightPanel
set title "VINTAGE"
plot csv("thdn.csv") using 1:6 with linespoints pt 7 ps 0.5 lc rgb drive0 title "0 %", \
     "" using 1:7 with linespoints pt 7 ps 0.5 lc rgb drive35 title "35 %", \
     "" using 1:8 with linespoints pt 7 ps 0.5 lc rgb drive70 title "70 %", \
     "" using 1:9 with linespoints pt 7 ps 0.5 lc rgb drive100 title "100 %"
unset multiplot

#------------------------------------------------------------------------------
# Spectrum of a 100 Hz sine.
set output png("harmonics.png")
set multiplot title "Spectrum of a 100 Hz sine at -6 dBFS through DRIVE 70 % (WARMTH 50 %, OUTPUT 0 dB)" font ",13"
@panels
set logscale x
set xrange [50:20000]
set xtics ("50" 50, "100" 100, "200" 200, "500" 500, "1k" 1000, "2k" 2000, "5k" 5000, "10k" 10000, "20k" 20000)
set mxtics 10
set yrange [-160:0]
set ytics 20
set mytics 2
set xlabel "Frequency (Hz)"
set ylabel "Level (dBFS)"
unset key
@leftPanel
set title "MODERN"
plot csv("harmonics.csv") using 1:2 with lines lw 0.8 lc rgb modern
@rightPanel
set title "VINTAGE"
plot csv("harmonics.csv") using 1:3 with lines lw 0.8 lc rgb vintage
unset multiplot
unset logscale x

#------------------------------------------------------------------------------
# The level of each harmonic against the fundamental.
set terminal pngcairo size 900,520 noenhanced font "DejaVu Sans,11" linewidth 1.6
set output png("harmonic-levels.png")
unset lmargin; unset rmargin; unset tmargin; unset bmargin
set title "Harmonics of a 100 Hz sine at -6 dBFS, DRIVE 70 % (WARMTH 50 %, OUTPUT 0 dB)" font ",12"
set xrange [1.4:10.6]
set xtics 1
set mxtics 1
set yrange [-80:0]
set ytics 10
set xlabel "Harmonic (2 = 200 Hz, 3 = 300 Hz, ...)"
set ylabel "Level (dB relative to the 100 Hz fundamental)"
set key top right title "CHARACTER"
set style fill solid 0.85 noborder
# Bars rise from the floor of the plot; the fundamental (0 dB) is left out.
plot csv("harmonic-levels.csv") every ::1 using ($1 - 0.19):3:($1 - 0.37):($1 - 0.01):(-80):3 with boxxyerror lc rgb modern title "MODERN", \
     "" every ::1 using ($1 + 0.19):4:($1 + 0.01):($1 + 0.37):(-80):4 with boxxyerror lc rgb vintage title "VINTAGE"
set style fill empty
unset title
set terminal pngcairo size 1200,520 noenhanced font "DejaVu Sans,11" linewidth 1.6

#------------------------------------------------------------------------------
# Pitch deviation over time.
set output png("wow.png")
set multiplot title "Pitch deviation of a 3150 Hz tone over 5 seconds (DRIVE 0)" font ",13"
@panels
set xrange [0:5]
set xtics 0.5
set mxtics 5
set xlabel "Time (s)"
set ylabel "Pitch deviation (cents)"
set key top right title "CHARACTER"
@leftPanel
set title "WOW & FLUTTER 20 %"
set yrange [-2.5:2.5]
set ytics 0.5
set mytics 5
plot csv("wow.csv") using 1:2 with lines lw 1.2 lc rgb modern title "MODERN", \
     "" using 1:3 with lines lw 1.2 lc rgb vintage title "VINTAGE"
@rightPanel
set title "WOW & FLUTTER 100 %"
set yrange [-50:50]
set ytics 10
set mytics 2
plot csv("wow.csv") using 1:4 with lines lw 1.2 lc rgb modern title "MODERN", \
     "" using 1:5 with lines lw 1.2 lc rgb vintage title "VINTAGE"
unset multiplot

#------------------------------------------------------------------------------
# Spectrum of the pitch deviation.
set output png("wow-spectrum.png")
set multiplot title "Spectrum of the pitch deviation: slow wow and faster flutter (DRIVE 0)" font ",13"
@panels
set logscale xy
set xrange [0.1:50]
set xtics ("0.1" 0.1, "0.2" 0.2, "0.5" 0.5, "1" 1, "2" 2, "5" 5, "10" 10, "20" 20, "50" 50)
set mxtics 10
set yrange [0.0001:10]
set ytics ("0.0001" 0.0001, "0.001" 0.001, "0.01" 0.01, "0.1" 0.1, "1" 1, "10" 10)
set mytics 10
set xlabel "Modulation frequency (Hz)"
set ylabel "Deviation (cents, peak)"
set key top right title "CHARACTER"
@leftPanel
set title "WOW & FLUTTER 20 %"
plot csv("wow-spectrum.csv") using 1:2 with lines lw 1.2 lc rgb modern title "MODERN", \
     "" using 1:3 with lines lw 1.2 lc rgb vintage title "VINTAGE"
@rightPanel
set title "WOW & FLUTTER 100 %"
plot csv("wow-spectrum.csv") using 1:4 with lines lw 1.2 lc rgb modern title "MODERN", \
     "" using 1:5 with lines lw 1.2 lc rgb vintage title "VINTAGE"
unset multiplot
unset logscale xy
set ytics autofreq

#------------------------------------------------------------------------------
# Output loudness against DRIVE with AUTO GAIN off and on.
set terminal pngcairo size 900,560 noenhanced font "DejaVu Sans,11" linewidth 1.6
set output png("autogain.png")
unset lmargin; unset rmargin; unset tmargin; unset bmargin
set title "Output level against DRIVE, music-like noise at -18 dBFS RMS (WARMTH 50 %, OUTPUT 0 dB)" font ",12"
set xrange [0:100]
set xtics 10
set mxtics 2
set yrange [-20:-8]
set ytics 2
set mytics 2
set xlabel "DRIVE (%)"
set ylabel "Output level (dBFS RMS)"
set key top left title ""
plot csv("autogain.csv") using 1:2 with lines dt 2 lc rgb "#555555" title "input", \
     "" using 1:3 with linespoints pt 7 ps 0.7 lc rgb modern title "MODERN, AUTO GAIN off", \
     "" using 1:4 with linespoints pt 5 ps 0.7 dt 3 lc rgb modern title "MODERN, AUTO GAIN on", \
     "" using 1:5 with linespoints pt 7 ps 0.7 lc rgb vintage title "VINTAGE, AUTO GAIN off", \
     "" using 1:6 with linespoints pt 5 ps 0.7 dt 3 lc rgb vintage title "VINTAGE, AUTO GAIN on"

#------------------------------------------------------------------------------
# Spectrograms of a sweep at full drive: the sweep, its harmonics and whatever folds back.
set terminal pngcairo size 1200,520 noenhanced font "DejaVu Sans,11" linewidth 1.6
set output png("aliasing.png")
set multiplot title "Spectrogram of a -3 dBFS sine sweep from 20 Hz to 22 kHz at DRIVE 100 % (48 kHz)" font ",13"
set tmargin at screen 0.86; set bmargin at screen 0.13
set xrange [0:4]
set xtics 0.5
set mxtics 5
set yrange [0:24]
set ytics 2
set mytics 2
set xlabel "Time (s)"
set ylabel "Frequency (kHz)"
set cbrange [-140:0]
set cbtics 20
set cblabel "Level (dBFS)"
set palette defined (0 "#000004", 1 "#2c105c", 2 "#711f81", 3 "#b63679", 4 "#ee605e", 5 "#fdae78", 6 "#fcfdbf")
set datafile separator whitespace
unset key
set lmargin at screen 0.06; set rmargin at screen 0.43
set title "MODERN"
unset colorbox
plot data . "/aliasing-modern.dat" using 1:($2 / 1000):($3 < -140 ? -140 : $3) with image
set lmargin at screen 0.52; set rmargin at screen 0.89
set title "VINTAGE"
set colorbox user origin screen 0.915, screen 0.13 size screen 0.018, screen 0.73
plot data . "/aliasing-vintage.dat" using 1:($2 / 1000):($3 < -140 ? -140 : $3) with image
unset multiplot
