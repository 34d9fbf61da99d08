// Online score table: scrambling, the score request's helpers and the score answer's layout.
#pragma once
#include "core/globals.h"
#include "platform/platform.h"

// The difficulties (1 .. this) whose table blocks (core/score_table.h) fit the arrays:
// QELO_Levels, at most 498.
int OnlineBoards();

// ---- Score request -------------------------------------------------------------------------
constexpr char16_t kScorePath[] = u"/Scores.php";
constexpr char16_t kPayloadTag[] = u"QELO{";
constexpr char16_t kFieldSeparator = u'{';  // between payload pieces and answer pieces

int SetGameNumber(int n);
int SetScrambleWord(const String& word);
int Rescramble();
String Scramble(const String& text);
// Replaces the 19 characters that are unsafe in a URL by their five-character markers.
String EscapeMarkers(const String& text);
// The last four characters of "0000" followed by the decimal form of n (530 gives "0530").
String FourDigits(int32_t n);

// ---- Score answer --------------------------------------------------------------------------
constexpr char16_t kAnswerTag[] = u"OnlineScores";
constexpr int kAnswerBoardPieces = 22;  // pieces per difficulty in the answer
constexpr int kAnswerRankPieces = 4;    // name, score and two more per rank
// An online name keeps at most this many characters. The game's own names have 13; the online
// board starts its names at the left edge of the screen, and 16 of the widest glyphs still end
// beside the board, clear of the difficulty list. A longer name can only come from a broken or
// hostile server, and drawn whole it would run across the menus and the local table.
constexpr size_t kOnlineNameMax = 16;

// The score request and its answer: the application object's part of the network (MyGame
// inherits it, app/mygame.h). The request hands the object itself to the framework as the
// receiver of its completion.
class GameOnline : public virtual IOnHttpRequestComplete {
 public:
  HttpRequest* WebRequest = nullptr;  // the score request issued last

  int OnHttpRequestComplete(HttpRequest* request) override;
  int SendScores(int mode);
  int GetURL(const String& base, const String& payload, int flag);
  int ManageOnline(const String& text);
};
