// ============================================================================================
// drawlist.h — layout of the draw record, the draw-style slots and the draw list's limits.
//
// The update records drawing into QELO_Draw (Sprtup records); Buffer() commits it to
// QELO_Buffer (Bufferup records) and RenderWorld() replays that. A record is kDrawStride floats:
// fields 0..8 are a copy of the draw style when it was appended, field 9 its kind, fields 10..16
// depend on the kind. Fields a kind leaves unwritten keep what an earlier record left there.
// ============================================================================================
#pragma once

#include "core/globals.h"
#include "core/kit_numbers.h"

// ---- Record fields -----------------------------------------------------------------------
constexpr int kDrawStride = 20;
constexpr int kDrawAlpha = 0;   // 0..1
constexpr int kDrawRed = 1;     // 0..255, then green 2, blue 3
constexpr int kDrawGreen = 2;
constexpr int kDrawBlue = 3;
constexpr int kDrawScaleX = 4;
constexpr int kDrawScaleY = 5;
constexpr int kDrawRot = 6;     // degrees
constexpr int kDrawSkewX = 7;
constexpr int kDrawSkewY = 8;
constexpr int kDrawStyleFields = 9;  // fields 0..8 copy style slots 0..8
constexpr int kDrawType = 9;
constexpr int kDrawSlot = 10;   // image: image slot
constexpr int kDrawX = 11;      // image: handle x; rect/oval: left; triangle/line: x1
constexpr int kDrawY = 12;
constexpr int kDrawFrame = 13;  // image: frame (already reduced modulo the frame count)
constexpr int kDrawW = 13;      // rect/oval: width, height
constexpr int kDrawH = 14;
constexpr int kDrawX2 = 13;     // triangle/line: second point
constexpr int kDrawY2 = 14;
constexpr int kDrawX3 = 15;     // triangle: third point
constexpr int kDrawY3 = 16;
constexpr int kDrawBlendMode = 11;  // blend record: 3 additive, anything else alpha

// ---- Record kinds --------------------------------------------------------------------------
constexpr int kRecImage = 1;
constexpr int kRecRect = 2;
constexpr int kRecOval = 3;
constexpr int kRecTriangle = 4;
constexpr int kRecLine = 5;
constexpr int kRecSkew = 101;   // the style's skew becomes the new base matrix
constexpr int kRecBlend = 102;

// ---- Limits ----------------------------------------------------------------------------------
constexpr int kDrawAppendMax = 5000;  // append while Sprtup <= 5000: at most 5001 per update
constexpr int kCommitMin = 16;        // shorter recordings are not committed
constexpr int kReplayMax = 4999;      // the renderer replays at most this many records
constexpr int kImageSlotsDrawn = 100; // DrawImg records slots 1..99; renders repair 0..99

// ---- Draw-style slots (QELO_DrawStyle) -------------------------------------------------------
constexpr int kStyleAlpha = 0;
constexpr int kStyleRed = 1;
constexpr int kStyleGreen = 2;
constexpr int kStyleBlue = 3;
constexpr int kStyleScaleX = 4;
constexpr int kStyleScaleY = 5;
constexpr int kStyleRot = 6;
constexpr int kStyleSkewX = 7;
constexpr int kStyleSkewY = 8;
constexpr int kStyleClearRed = 11;     // clear colour in use, 11..13, eased every update
constexpr int kStyleClearAlpha = 14;
constexpr int kStyleTargetRed = 15;    // target clear colour, 15..17

// ---- Sentinels -------------------------------------------------------------------------------
constexpr float kKeepAlpha = -100.0f;    // SetCol: keep the current alpha
constexpr float kSameScale = -37171.0f;  // SetSize: y scale equal to the x scale

// Appends one record of the given kind with the current style in fields 0..8 and returns it for
// the kind's own fields, or nullptr when the list is full (the record is dropped).
float* DrawAppend(int kind);

// ---- Frame statistics: the QELO_Data slots behind the frame-rate overlay (F1) ----------------
constexpr int kDataUpdatesLastSecond = 1;
constexpr int kDataRendersLastSecond = 2;
constexpr int kDataRecordsReplayed = 3;    // records the last render replayed
constexpr int kDataUpdateSecondStart = 6;  // clock (ms) when the update's current second began
constexpr int kDataRenderSecondStart = 7;
constexpr int kDataUpdatesThisSecond = 8;
constexpr int kDataRendersThisSecond = 9;
constexpr int kDataUpdatesTotal = 48;
constexpr int kDataRendersTotal = 49;

// Frame-statistics counter in QELO_Data: adds one to `total` and `count`; once the clock is a
// second or more away from `start` (either direction), `count` moves to `lastSecond` and a new
// second starts now. The update and the render keep one each for the frame-rate overlay.
void KitCountPerSecond(int total, int count, int lastSecond, int start);

// Fractions of full brightness (red, green, blue) of an Ink palette entry; entries outside 1..9
// give the grey of "any other". The particles use these at brightness 1.
const float* InkColour(int entry);
