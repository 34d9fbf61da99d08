// Draw list, draw style, bitmap text and renderer: the game records drawing during the update
// and replays the committed list when the framework asks for a picture.
#pragma once
#include "core/drawlist.h"
#include "core/globals.h"

// ---- Style ---------------------------------------------------------------------------------
int SetCol(float red, float green, float blue, float alpha = kKeepAlpha);
int Alpha(float alpha);
int SetSize(float scaleX, float scaleY = kSameScale);
int SetRot(float degrees);
int SetSkew(float skewX, float skewY);  // kept as part of the kit; nothing in this game calls it
int ResetDraw();
int SetCLSCol(int red, int green, int blue, float alpha);
int Ink(int entry, float brightness = 1.0f);
int InkRot(float angle, float amount, float base);
int BGRot(float angle, float amount, float base);

// ---- Records ---------------------------------------------------------------------------------
int DrawImg(int slot, float x, float y, int frame);
int Rect(float x, float y, float width, float height, float handleX = 0.0f, float handleY = 0.0f);
int Triangle(float x1, float y1, float x2, float y2, float x3, float y3);
int Line(float x1, float y1, float x2, float y2);
int Buffer();
// The particle pass Buffer runs first in every update, so particles lie over every screen. The
// world owns it; the application installs it at start (bbMain). Not installed, Buffer runs none.
void SetParticlePass(int (*pass)());

// ---- Renderer ---------------------------------------------------------------------------------
int RenderWorld(int mode);

// ---- Bitmap text -------------------------------------------------------------------------------
int Text(float x, float y, const String& text, float alignX = 0.0f, float alignY = 0.0f,
         float wavePhase = 0.0f, float waveAmplitude = 0.0f);
String rstr(const String& text, int n, const String& pad);
String Left(const String& text, int n);  // kept as part of the kit; nothing in this game calls it
String Right(const String& text, int n);
