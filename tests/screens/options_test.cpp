// The options screen: scrolling, dragging, notches, key steps, activation and closing.
#include <vector>

#include "core/globals.h"
#include "options_fixture.h"
#include "screens/options.h"

namespace overlaytest {
namespace {

class OptionsTest : public OverlayTest {
 protected:
  // Opens the screen from the title menu and lets every key and the pointer be seen released.
  void OpenOptions(int target = kOptsTargetTop) {
    Open(1, target);
    Step();
  }
  // Parks the list: position and target both at y, so nothing scrolls on its own.
  void Park(int y) {
    QELO_MenuPos[kOptsScroll] = y;
    QELO_MenuPos[kOptsTarget] = y;
    QELO_MenuPos[kOptsVelocity] = 0;
  }
  int RowY(int row) const { return QELO_MenuPos[kOptsScroll] + kOptsRowPitch * row; }
};

TEST_F(OptionsTest, ScrollEasesToItsTargetAndTruncationStopsShortAwayFromZero) {
  struct Case {
    int from, target, rest;
  };
  const Case cases[] = {
      {0, 128, 121},     // the openers' target: rests 7 short
      {128, 0, 0},       // toward zero the target is reached exactly
      {0, -200, -193},   // away from zero downward: rests 7 short too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    OpenOptions(c.target);
    QELO_MenuPos[kOptsScroll] = c.from;
    Step(100);
    EXPECT_EQ(QELO_MenuPos[kOptsScroll], c.rest);
    Step(20);
    EXPECT_EQ(QELO_MenuPos[kOptsScroll], c.rest);
    EXPECT_EQ(QELO_MenuPos[kOptsTarget], c.target);
    QELO_OptCred = 0;
  }
}

TEST_F(OptionsTest, TargetIsClippedToTheTopBeforeTheVelocityIsAdded) {
  OpenOptions(400);
  EXPECT_EQ(QELO_MenuPos[kOptsTarget], kOptsTargetTop);

  // A downward flick of 8 units: the target springs back to 128 as the velocity decays.
  QELO_MenuPos[kOptsVelocity] = 8;
  const int expected[] = {136, 135, 134, 133, 132, 131, 130, 129, 128, 128};
  for (int want : expected) {
    Step();
    EXPECT_EQ(QELO_MenuPos[kOptsTarget], want);
  }
  EXPECT_EQ(QELO_MenuPos[kOptsVelocity], 0);
}

TEST_F(OptionsTest, FastDragStopsAutomaticScrollingAndStillPressDoesNot) {
  struct Case {
    float dyPerUpdate;
    int autoScrollOff;
  };
  const Case cases[] = {{0, 0}, {-20, 1}, {20, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dyPerUpdate);
    OpenOptions();
    Park(128);
    QELO_MenuPos[kOptsSelected] = 0;
    Press(kKeyDown);  // a selection move switches automatic scrolling on
    ASSERT_EQ(QELO_MenuPos[kOptsSelected], 1);
    ASSERT_EQ(kdis[kOptsAutoScrollOff], 0);

    // Left of the bands, so the press drags instead of selecting a row.
    float y = 300;
    PointAt(100, y);
    PointerDown(true);
    for (int i = 0; i < 3; ++i) {
      Step();
      y += c.dyPerUpdate;
      PointAt(100, y);
    }
    EXPECT_EQ(kdis[kOptsPress], kPressDrag);
    EXPECT_EQ(kdis[kOptsAutoScrollOff], c.autoScrollOff);
    if (c.dyPerUpdate < 0) {
      EXPECT_LT(QELO_MenuPos[kOptsTarget], 128);
    }
    PointerDown(false);
    Step();
    EXPECT_EQ(kdis[kOptsPress], kPressFree);
    QELO_OptCred = 0;
    Step();
  }
}

TEST_F(OptionsTest, PressOnNotchSelectsRowAndSlidingSetsTheVolume) {
  OpenOptions();
  Park(100);
  ASSERT_EQ(QELO_Set[1], 7);  // effects volume default
  const int y = RowY(2);      // the "SFX" row
  auto notchX = [](int k) { return static_cast<float>(jscrw / 2 + 22 * k - 88 - 6); };

  struct Tick {
    int notch;       // where the pointer is this update (-1 released)
    int value;       // effects volume after the update
    int clicks;      // sound 98 in the update
  };
  const Tick ticks[] = {
      {3, 3, 2},   // selects the row (click) and sets 3 (click) in the same update
      {3, 3, 0},   // held still: nothing more
      {4, 4, 1}, {6, 6, 1}, {10, 10, 1},  // sliding along keeps setting it, no latch
      {-1, 10, 0},
      {0, 0, 1},   // a new press on the selected row: one click
  };
  for (const Tick& t : ticks) {
    SCOPED_TRACE(t.notch);
    if (t.notch >= 0) PointAt(notchX(t.notch), y);
    PointerDown(t.notch >= 0);
    Step();
    EXPECT_EQ(QELO_MenuPos[kOptsSelected], 2);
    EXPECT_EQ(QELO_Set[1], t.value);
    EXPECT_EQ(Played(98), t.clicks);
  }
  EXPECT_EQ(QELO_MenuPos[kOptsScroll], 100) << "a press on a notch must not drag the list";
}

TEST_F(OptionsTest, PointerSelectsOnOffRowThenTogglesOncePerPress) {
  OpenOptions();
  Park(0);
  QELO_Set[11] = 1;
  const float wordsX = jscrw / 2 + 72;
  const float y = RowY(4);  // "Invert Y - Left Stick"
  const int expected[] = {1, 0, 1};  // selects only; then one flip per press
  for (int want : expected) {
    PointAt(wordsX, y);
    PointerDown(true);
    Step(3);
    EXPECT_EQ(QELO_MenuPos[kOptsSelected], 4);
    EXPECT_EQ(QELO_Set[11], want);
    PointerDown(false);
    Step();
  }
}

TEST_F(OptionsTest, KeysStepTheMusicVolumeWithinItsRangeAndButtonsSwapTheEnds) {
  OpenOptions();
  QELO_MenuPos[kOptsSelected] = 3;  // "Music"
  QELO_Set[0] = 8;
  struct Tick {
    int key;
    bool hold;   // held for this update (else released)
    int value;
    int clicks, acts;
  };
  const Tick ticks[] = {
      {kKeyRight, true, 9, 1, 0},
      {kKeyRight, true, 9, 0, 0},    // held: steps once per press
      {kKeyRight, false, 9, 0, 0},
      {kKeyRight, true, 10, 1, 0},
      {kKeyRight, false, 10, 0, 0},
      {kKeyRight, true, 10, 1, 0},   // at the top: clicks, stays
      {kKeyRight, false, 10, 0, 0},
      {kKeyZ, true, 0, 0, 1},        // button 1: anything but the lowest becomes the lowest
      {kKeyZ, false, 0, 0, 0},
      {kKeyX, true, 10, 0, 1},       // button 2: the lowest becomes the highest
      {kKeyX, false, 10, 0, 0},
      {kKeyLeft, true, 9, 1, 0},
  };
  for (const Tick& t : ticks) {
    hl::SetKey(t.key, t.hold);
    Step();
    EXPECT_EQ(QELO_Set[0], t.value);
    EXPECT_EQ(Played(98), t.clicks);
    EXPECT_EQ(Played(99), t.acts);
    EXPECT_EQ(QELO_OptCred, 1) << "row actions keep the screen open";
  }
}

TEST_F(OptionsTest, BackRowByButtonOneClosesWithTwoSoundsAndSavesTheSettings) {
  OpenOptions();
  QELO_MenuPos[kOptsSelected] = 3;
  QELO_Set[0] = 7;
  Press(kKeyLeft);  // music 7 -> 6
  Press(kKeyUp);
  Press(kKeyUp);
  Press(kKeyUp);
  ASSERT_EQ(QELO_MenuPos[kOptsSelected], 0);
  ASSERT_EQ(QELO_Set[0], 6);

  Hold(kKeyZ);
  Step();
  EXPECT_EQ(Played(99), 2) << "once from the row, once from the closing";
  EXPECT_EQ(QELO_OptCred, 0);
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 0);
  EXPECT_EQ(SavedNumber(kSavedSetting + 0), 6);
}

TEST_F(OptionsTest, MenuControlClosesKeepingTheSelection) {
  OpenOptions();
  QELO_MenuPos[kOptsSelected] = 4;
  QELO_Set[11] = 1;
  Press(kKeyLeft);  // the left stick's inversion: inverted -> standard
  ASSERT_EQ(QELO_Set[11], 0);
  Hold(kKeyEscape);
  Step();
  EXPECT_EQ(QELO_OptCred, 0);
  EXPECT_EQ(Played(99), 1);
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 4);
  EXPECT_EQ(SavedNumber(kSavedSetting + 11), 0);
}

TEST_F(OptionsTest, KeysHeldWhileOpeningDoNothingUntilReleased) {
  Hold(kKeyEscape);
  Hold(kKeyDown);
  Open(1, kOptsTargetTop);
  Step(5);
  EXPECT_EQ(QELO_OptCred, 1);
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 0);
  Release(kKeyDown);
  Release(kKeyEscape);
  Step();
  Hold(kKeyEscape);
  Step();
  EXPECT_EQ(QELO_OptCred, 0);
}

TEST_F(OptionsTest, BackRowByPointerNeedsASecondPressOnceSelected) {
  OpenOptions();
  Park(200);
  QELO_MenuPos[kOptsSelected] = 2;
  const float y = RowY(0);
  // First press on the band selects the row; the second anywhere across its width closes.
  PointAt(jscrw / 2, y);
  PointerDown(true);
  Step();
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 0);
  EXPECT_EQ(QELO_OptCred, 1);
  PointerDown(false);
  Step();
  PointAt(80, y);
  PointerDown(true);
  Step();
  EXPECT_EQ(QELO_OptCred, 0);
  EXPECT_EQ(Played(99), 1);
}

TEST_F(OptionsTest, ScreenshotAndFramerateRowsApplyAtOnce) {
  OpenOptions();
  Park(-300);
  QELO_MenuPos[kOptsSelected] = 7;  // "Framerate [F1]"
  Press(kKeyZ);
  EXPECT_EQ(QELO_Set[22], 1);
  EXPECT_EQ(QELO_DebugMode, 1);
  Press(kKeyUp);
  Press(kKeyZ);
  EXPECT_EQ(QELO_Set[23], 1);
  EXPECT_EQ(QELO_ScreenshotMode, 1);
}

TEST_F(OptionsTest, ConsoleVariantShowsOverscanRowWithCornerGuides) {
  isOuya = 1;
  OpenOptions();
  Park(100);
  QELO_MenuPos[kOptsSelected] = 0;
  Step(2);
  const int rectsOff = hl::CountOps("DrawRect");
  Press(kKeyDown);
  Step();
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 1);
  EXPECT_EQ(hl::CountOps("DrawRect"), rectsOff + 8);
  QELO_Set[21] = 4;
  Press(kKeyRight);
  EXPECT_EQ(QELO_Set[21], 5);
  // The last row is 8 in the console variant.
  for (int i = 0; i < 9; ++i) Press(kKeyDown);
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 8);
  isOuya = 0;
}

}  // namespace
}  // namespace overlaytest
