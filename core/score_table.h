// ============================================================================================
// score_table.h — the layout of the score tables: the local ones in QELO_Score (written at the
// end of every game, saved with the state, sent to the score server) and the online ones in
// QELO_OnScore and QELO_OnName (filled from the server's answer). Both use the same blocks.
//
// Difficulty L's block starts at kBoardStride x L:
//   +0..+4    the five best scores, best first (online: the server's five best)
//   +5..+9    the five latest scores, newest first (local only)
//   +10..+14  the tally (pickups, hits, kills) of the game of the best score at the same rank
//             (local only)
//   +15..+19  not used
// ============================================================================================
#pragma once

constexpr int kBoardStride = 20;
constexpr int kBoardBest = 0;
constexpr int kBoardLatest = 5;
constexpr int kBoardTally = 10;
constexpr int kBoardRanks = 5;
// A board's row shows a score in this many characters, right-aligned; a longer number keeps its
// last ones.
constexpr int kBoardRowChars = 8;
// Difficulties 1..3 keep local tables; every other entry of QELO_Score stays 0.
constexpr int kLocalDifficulties = 3;
