// ============================================================================================
// quit_signals.h — SIGTERM, SIGINT and SIGHUP as a plain quit, and the main loop's sleep that a
// quit signal cuts short.
//
// PURPOSE
//   A logout or shutdown (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP) ask the game
//   to quit. The handler only notes the request: the way out waits for the save in flight and
//   closes the audio device, which only the game's thread may do, so the main loop asks
//   QuitAsked once a turn. A second quit signal while that way out waits (a hung disk) ends the
//   program at once, by the signal's default action.
//
// DEPENDENCIES
//   POSIX sigaction and nanosleep; no window, so the tests reach it without a display.
// ============================================================================================
#pragma once

#include <time.h>

namespace platform::glfw {

// Catches the three quit signals, except those the program was started ignoring (nohup, a
// background job): they stay ignored. Called once, before the window opens.
void CatchQuitSignals();

// True once a caught quit signal came; any thread may ask.
bool QuitAsked();

// Sleeps for `span`, on through other signals, unless a quit signal comes first. True when it
// slept the whole span; false when a quit signal cut it short or nanosleep refused the span.
bool SleepUnlessQuit(timespec span);

}  // namespace platform::glfw
