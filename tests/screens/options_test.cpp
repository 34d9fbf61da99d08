// The options screen: scrolling, dragging, notches, key steps, activation and closing.
#include <vector>

#include "core/drawlist.h"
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
      {127, 128, 127},   // one unit short: an eighth of it truncates to nothing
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
    QELO_OptCred = kOverlayNone;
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
    QELO_OptCred = kOverlayNone;
    Step();
  }
}

// One update of the screen on its own, with nothing held and no pointer unless set by the
// caller, from a parked list with the given row selected.
class OptionsUpdateTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    OpenOptions();
    Step();  // every latch seen released
  }
  void From(int y0, int selected, int autoScrollOff) {
    Park(y0);
    QELO_MenuPos[kOptsSelected] = selected;
    kdis[kOptsAutoScrollOff] = autoScrollOff;
    Sprtup = 0;
  }
  // Whether the band of the row at centre line y was drawn in this update.
  static bool BandDrawn(int y) {
    for (int r = 0; r < Sprtup; ++r) {
      const float* rec = QELO_Draw + kDrawStride * r;
      if (rec[kDrawType] == kRecRect && rec[kDrawW] == 420.0f && rec[kDrawY] == y - 34.0f)
        return true;
    }
    return false;
  }
};

// The selected row is kept in view: 16 units an update while it stands above y 64 or at
// jscrh - 63 and below, even while it is too far off to be drawn; a fast drag turns this off.
TEST_F(OptionsUpdateTest, AutomaticScrollingBringsTheSelectedRowIntoView) {
  ASSERT_GT(jscrh - 64, kOptsTargetTop);
  struct Case {
    const char* what;
    int y0, selected, autoScrollOff;
    int target;  // the scroll target after the update
  } cases[] = {
      {"selected row just above the top band", 63, 0, 0, 63 + 16},
      {"selected row at the top band's edge", 64, 0, 0, 64},
      {"another row is selected", 63, 1, 0, 63},
      {"automatic scrolling off", 63, 0, 1, 63},
      {"selected row at the bottom band's edge", jscrh - 64, 0, 0, kOptsTargetTop},
      {"selected row in the bottom band", jscrh - 63, 0, 0, kOptsTargetTop - 16},
      {"selected last row far below, not drawn", kOptsTargetTop, 7, 0, kOptsTargetTop - 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    From(c.y0, c.selected, c.autoScrollOff);
    Options(0);
    EXPECT_EQ(QELO_MenuPos[kOptsScroll], c.y0);
    EXPECT_EQ(QELO_MenuPos[kOptsTarget], c.target);
  }
}

// Scrolled so far up that the place one pitch below the last row is above the middle of the
// screen, the list is pushed back down 8 units an update.
TEST_F(OptionsUpdateTest, ListScrolledPastItsEndIsPushedBack) {
  const int end = jscrh / 2 - 8 * kOptsRowPitch;  // y0 where that place reaches the middle
  const struct {
    int y0, target;
  } cases[] = {{end - 1, end - 1 + 8}, {end, end}, {end - 300, end - 300 + 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y0);
    From(c.y0, 0, 1);
    Options(0);
    EXPECT_EQ(QELO_MenuPos[kOptsTarget], c.target);
  }
}

// Rows are drawn only while their centre line lies within 96 units of the screen.
TEST_F(OptionsUpdateTest, RowsBeyondTheScreenAreNotDrawn) {
  const int lastRow = 7;
  const struct {
    int row, y;
    bool drawn;
  } cases[] = {{0, -96, true}, {0, -97, false}, {lastRow, jscrh + 96, true},
               {lastRow, jscrh + 97, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " at " << c.y);
    From(c.y - kOptsRowPitch * c.row, 0, 1);
    Options(0);
    EXPECT_EQ(BandDrawn(c.y), c.drawn);
  }
}

// Dragging adds twice the pointer's movement to the velocity left after this update's decay;
// beyond 3 units an update, automatic scrolling turns off. A press that selected a row drags
// nothing.
TEST_F(OptionsUpdateTest, DragFasterThanThreeUnitsTurnsAutomaticScrollingOff) {
  const struct {
    int velocity, moved, press;
    int velocityAfter, off;
  } cases[] = {
      {2, 1, kPressFree, 3, 0},     {3, 1, kPressFree, 4, 1},     {-2, -1, kPressFree, -3, 0},
      {-3, -1, kPressDrag, -4, 1},  {0, 2, kPressFree, 4, 1},     {0, 9, kPressSelected, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity << " + 2 x " << c.moved);
    From(100, 0, 0);
    QELO_MenuPos[kOptsVelocity] = c.velocity;
    kdis[kOptsPress] = c.press;
    mdAll = 1;
    msy = c.moved;
    Options(0);
    EXPECT_EQ(QELO_MenuPos[kOptsVelocity], c.velocityAfter);
    EXPECT_EQ(kdis[kOptsAutoScrollOff], c.off);
  }
  mdAll = 0;
  msy = 0;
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
      {kKeyLeft, false, 9, 0, 0},
      {kKeyLeft, true, 8, 1, 0},
      {kKeyLeft, false, 8, 0, 0},
      {kKeyLeft, true, 7, 1, 0},
      {kKeyLeft, false, 7, 0, 0},
      {kKeyZ, true, 0, 0, 1},        // button 1 between the ends: the lowest, too
  };
  for (const Tick& t : ticks) {
    hl::SetKey(t.key, t.hold);
    Step();
    EXPECT_EQ(QELO_Set[0], t.value);
    EXPECT_EQ(Played(98), t.clicks);
    EXPECT_EQ(Played(99), t.acts);
    EXPECT_EQ(QELO_OptCred, kOverlayOptions) << "row actions keep the screen open";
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
  EXPECT_EQ(QELO_OptCred, kOverlayNone);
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
  EXPECT_EQ(QELO_OptCred, kOverlayNone);
  EXPECT_EQ(Played(99), 1);
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 4);
  EXPECT_EQ(SavedNumber(kSavedSetting + 11), 0);
}

TEST_F(OptionsTest, KeysHeldWhileOpeningDoNothingUntilReleased) {
  Hold(kKeyEscape);
  Hold(kKeyDown);
  Open(1, kOptsTargetTop);
  Step(5);
  EXPECT_EQ(QELO_OptCred, kOverlayOptions);
  EXPECT_EQ(QELO_MenuPos[kOptsSelected], 0);
  Release(kKeyDown);
  Release(kKeyEscape);
  Step();
  Hold(kKeyEscape);
  Step();
  EXPECT_EQ(QELO_OptCred, kOverlayNone);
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
  EXPECT_EQ(QELO_OptCred, kOverlayOptions);
  PointerDown(false);
  Step();
  PointAt(80, y);
  PointerDown(true);
  Step();
  EXPECT_EQ(QELO_OptCred, kOverlayNone);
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
