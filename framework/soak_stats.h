// Figures for long-session measurements, compiled in only when the build is
// configured with TD_SOAK_STATS=ON (a separate build; the shipped game has
// none of it). Once a second, and whenever the screen state changes, the
// game prints one line to standard output:
//
//   td-soak t=<s> mode=<m> over=<o> loader=<l> page=<p> fsel=<i> dsel=<i> paused=<0|1> psel=<i>
//           osel=<i> end=<n> why=<r> type=<t> lives=<n> live=<bytes> alloced=<bytes> new=<bytes>
//           free=<bytes> ext=<bytes> heap=<bytes> ft=<tenths of a ms>,...
//
// (all on one line): the screen state the menus and screens keep, the
// collector's byte counters (live = what survived the last sweep), the bytes
// the C heap has handed out (its mapped blocks included), and the time between
// successive frames since the previous line.
#pragma once

#ifdef TD_SOAK_STATS
// Called once per rendered frame.
void zamp_SoakStatsFrame();
#define TD_SOAK_FRAME() zamp_SoakStatsFrame()
#else
#define TD_SOAK_FRAME() ((void)0)
#endif
