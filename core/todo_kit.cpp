// Placeholders until the drawing kit, renderer, text, random numbers and controls land.
#include "core/qelo.h"
// Every drawing and state call from here to Text takes its arguments, draws nothing and returns 0.
int SetCol(float, float, float, float) { return 0; }
int Alpha(float) { return 0; }
int SetSize(float, float) { return 0; }
int SetRot(float) { return 0; }
int SetSkew(float, float) { return 0; }
int ResetDraw() { return 0; }
int SetCLSCol(int, int, int, float) { return 0; }
int Ink(int, float) { return 0; }
int InkRot(float, float, float) { return 0; }
int BGRot(float, float, float) { return 0; }
int DrawImg(int, float, float, int) { return 0; }
int Rect(float, float, float, float, float, float) { return 0; }
int Triangle(float, float, float, float, float, float) { return 0; }
int Line(float, float, float, float) { return 0; }
int Buffer() { return 0; }
int RenderWorld(int) { return 0; }
int Text(float, float, const String&, float, float, float, float) { return 0; }
// The text helpers hand back their first argument whole, so trimming or padding leaves the input
// unchanged.
String rstr(const String& t, int, const String&) { return t; }
String Left(const String& t, int) { return t; }
String Right(const String& t, int) { return t; }
// Rnd with no argument or with one argument always gives 0.
double Rnd() { return 0; }
double Rnd(float) { return 0; }
// A range yields its lower bound: Rnd(3, 7) gives 3, and Rand(2.9, 5) gives 2 by truncation toward
// zero.
double Rnd(float lo, float) { return lo; }
int32_t Rand(float lo, float) { return static_cast<int32_t>(lo); }
void SeedRnd(int32_t) {}
// Controls report nothing: every key and axis reads 0.
int DoControls() { return 0; }
float PlayKey(int) { return 0; }
float PlayKey(int, int) { return 0; }
float ControlX(int, int) { return 0; }
float ControlY(int, int) { return 0; }
int GuessControlMethod() { return 0; }
int LockKeys() { return 0; }
int UpdateWorld() { return 0; }
// No pointer test ever hits, so nothing reacts to hovering or clicking.
bool MouseIn(float, float, float, float) { return false; }
bool MouseIn_Centered(float, float, float, float) { return false; }
bool MouseIn_Radius(float, float, float) { return false; }
