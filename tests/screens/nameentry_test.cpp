// The name entry: the character cycle, the repeat timer, cursor moves, delete, advance, finish.
#include <set>
#include <vector>

#include "core/controls.h"
#include "core/globals.h"
#include "core/state.h"
#include "options_fixture.h"
#include "screens/options.h"

namespace overlaytest {
namespace {

constexpr int32_t kBlank = 0, kA = 33, kB = 34, kNine = 25, kTilde = 94, kBang = 1, kGreater = 30,
                  kAt = 32;

// Opens the name entry as the title menu would (overlay 3) and reads the cursor from the same slot
// that the options screen uses as its scroll target.
class NameEntryTest : public OverlayTest {
 protected:
  // Opens the screen from the title menu with this name and lets the keys be seen released.
  void OpenNameEntry(std::vector<int32_t> codes, int cursor = 0) {
    // Every box is written, and the ones past the given codes get 0 (the blank), so no code from
    // an earlier case stays behind.
    for (int i = 0; i < kUsernameLen; ++i) QELO_Username[i] = i < static_cast<int>(codes.size()) ? codes[i] : 0;
    Open(3, 0);
    // Open locks the keys; this update lets the overlay see them released, and the wanted cursor
    // is written only after it, because Open itself puts 0 there.
    Step();
    QELO_MenuPos[kOptsTarget] = cursor;
  }
  int Cursor() const { return QELO_MenuPos[kOptsTarget]; }
  // Runs `updates` updates; returns those (counted from 0) in which the code of `box` changed.
  std::vector<int> StepUpdates(int updates, int box = 0) {
    std::vector<int> at;
    int32_t last = QELO_Username[box];
    for (int u = 0; u < updates; ++u) {
      Step();
      if (QELO_Username[box] != last) at.push_back(u);
      last = QELO_Username[box];
    }
    return at;
  }
};

// The 1000 cap ends the walk if the cycle never returns to the blank, so the count check fails
// instead of the test hanging.
TEST(NameCodeCycle, DownFromBlankVisitsEveryCodeButColonToQuestionMark) {
  std::set<int32_t> seen;
  int32_t code = kBlank;
  int steps = 0;
  do {
    code = NameCodeDown(code);
    seen.insert(code);
    ++steps;
  } while (code != kBlank && steps < 1000);
  EXPECT_EQ(steps, 89);  // "9".."!" (25), "~".."A" (62), the at sign, the blank
  for (int32_t c = 26; c <= 31; ++c) EXPECT_EQ(seen.count(c), 0u) << c;
}

TEST(NameCodeCycle, UpFromBlankCyclesTheLettersAndUpFromSymbolsReturnsToBlank) {
  int32_t code = kBlank;
  std::vector<int32_t> walk;
  // Index 0 is the first step from the blank ("A"), index 61 reaches "~", and index 62 shows the
  // wrap.
  for (int i = 0; i < 63; ++i) walk.push_back(code = NameCodeUp(code));
  EXPECT_EQ(walk.front(), kA);
  EXPECT_EQ(walk[61], kTilde);
  EXPECT_EQ(walk[62], kA);  // wraps to "A", never back to the blank

  code = kBang;
  int steps = 0;
  while (code != kBlank && steps < 100) {
    code = NameCodeUp(code);
    ++steps;
  }
  EXPECT_EQ(steps, 30);  // "!" climbs to ">" and then to the blank
}

TEST_F(NameEntryTest, UpAndDownStepTheCodeUnderTheCursor) {
  struct Case {
    int32_t code;
    int key;
    int32_t next;
  };
  const Case cases[] = {
      {kBlank, kKeyUp, kA},      {kBlank, kKeyDown, kNine}, {kTilde, kKeyUp, kA},
      {kBang, kKeyDown, kTilde}, {kGreater, kKeyUp, kBlank}, {kAt, kKeyDown, kBlank},
      {kA, kKeyUp, kB},          {200, kKeyDown, 199},  // an out-of-range saved code steps from its value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A letter in box 0 with the cursor on box 1 checks that only the box under the cursor
    // changes.
    OpenNameEntry({kA, c.code}, 1);
    Hold(c.key);
    Step();
    Release(c.key);
    EXPECT_EQ(QELO_Username[1], c.next);
    EXPECT_EQ(QELO_Username[0], kA);
    EXPECT_EQ(Played(98), 1);
    // One more update with the key up clears the latch before the next case opens again.
    Step();
  }
}

TEST_F(NameEntryTest, BothDirectionsHeldStepDownOnly) {
  OpenNameEntry({kB});
  Hold(kKeyUp);
  Hold(kKeyDown);
  Step();
  // Up and Down are both held, and kB stepping to kA shows that down wins.
  EXPECT_EQ(QELO_Username[0], kA);
}

TEST_F(NameEntryTest, HeldDirectionRepeatsAtOnceThenAfter30And15ThenEvery2) {
  OpenNameEntry({kA});
  Hold(kKeyUp);
  const auto at = StepUpdates(56);
  // The first step comes at once, then one 30 updates later (30), then one after 15 more (45),
  // then one every 2 updates.
  const std::vector<int> expected = {0, 30, 45, 47, 49, 51, 53, 55};
  EXPECT_EQ(at, expected);

  // Released and held again: the timer starts over.
  Release(kKeyUp);
  Step();
  const auto again = StepUpdates(31);
  EXPECT_EQ(again, std::vector<int>{});  // the key is up
  Hold(kKeyUp);
  EXPECT_EQ(StepUpdates(31), (std::vector<int>{0, 30}));
}

TEST_F(NameEntryTest, DirectionHeldWhileOpeningStepsAtOnceAndNextUpdateThenEvery2) {
  QELO_Username[0] = kA;
  Hold(kKeyDown);
  // The key goes down before the opening, so the entry never sees it released; it still steps at
  // once, then every 2 updates without the 30 and 15 delays.
  Open(3, 0);
  const auto at = StepUpdates(8);
  EXPECT_EQ(at, (std::vector<int>{0, 1, 3, 5, 7}));
}

TEST_F(NameEntryTest, CursorMovesDeleteAndAdvance) {
  struct Case {
    const char* what;
    std::vector<int32_t> name;
    int cursor, key;
    int cursorAfter;
    std::vector<int32_t> nameAfter;
  };
  const Case cases[] = {
      {"left wraps", {kA}, 0, kKeyLeft, 12, {kA}},
      {"right wraps", {kA}, 12, kKeyRight, 0, {kA}},
      {"delete at box 0", {kB, kA}, 0, kKeyX, 0, {kBlank, kA}},
      {"delete steps back", {kB, kA, kB}, 2, kKeyX, 1, {kB, kA, kBlank}},
      {"advance onto a blank copies", {kB}, 0, kKeyZ, 1, {kB, kB}},
      {"advance onto a character keeps it", {kB, kA}, 0, kKeyZ, 1, {kB, kA}},
      {"advance onto the last box copies too", {kA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kB}, 11, kKeyZ,
       12, {kA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kB, kB}},
      {"advance at the last box", {kA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kB}, 12, kKeyZ, 12,
       {kA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenNameEntry(c.name, c.cursor);
    Hold(c.key);
    Step();
    EXPECT_EQ(Played(98), 1);
    Step(3);  // held: the latch keeps it from acting again
    Release(c.key);
    Step();
    EXPECT_EQ(Cursor(), c.cursorAfter);
    // All kNameBoxes boxes are checked, and any box past nameAfter must be 0.
    for (int i = 0; i < kNameBoxes; ++i) {
      const int32_t want = i < static_cast<int>(c.nameAfter.size()) ? c.nameAfter[i] : 0;
      EXPECT_EQ(QELO_Username[i], want) << "box " << i;
    }
    EXPECT_EQ(QELO_OptCred, kOverlayName);
  }
}

TEST_F(NameEntryTest, EnterFinishesWithoutAdvancingAndSavesTheName) {
  // The cursor starts on box 2, so the check below shows that Enter leaves it there.
  OpenNameEntry({kB, kA, 79 - 32, kB}, 2);
  Hold(kKeyEnter);
  // The update by hand, so that the request flag can be seen before the end of the update
  // sends it.
  UpdateWorld();
  EnterName(0);
  EXPECT_EQ(QELO_ForceSend, 1);
  EXPECT_EQ(QELO_OptCred, kOverlayNone);
  EXPECT_EQ(Cursor(), 2);
  EXPECT_EQ(QELO_Username[3], kB);
  EXPECT_EQ(SavedNumber(kSavedName + 0), kB);
  EXPECT_EQ(SavedNumber(kSavedName + 2), 79 - 32);
  EXPECT_EQ(SavedNumber(kSavedName + 4), kBlank);
  // The name is one character per box, 13 in all, with blank boxes as spaces.
  EXPECT_EQ(MyName(), u"BAOB         ");
}

TEST_F(NameEntryTest, FinishWaitsForEveryWatchedControlToBeReleased) {
  struct Case {
    int key;
  };
  const Case finishers[] = {{kKeyV}, {kKeyEscape}, {kKeyEnter}};
  for (const Case& c : finishers) {
    SCOPED_TRACE(c.key);
    // Right is held from before the opening, so the finishing key can act only after Right is let
    // go and the finishing key itself is released and pressed again.
    Hold(kKeyRight);
    OpenNameEntry({kA});
    Hold(c.key);
    Step(2);
    EXPECT_EQ(QELO_OptCred, kOverlayName) << "right is still held";
    Release(kKeyRight);
    Step();
    EXPECT_EQ(QELO_OptCred, kOverlayName) << "the finishing key was held through the opening";
    Release(c.key);
    Step();
    Hold(c.key);
    Step();
    EXPECT_EQ(QELO_OptCred, kOverlayNone);
    EXPECT_EQ(Played(99), 1);
    Release(c.key);
    Step();
  }
}

TEST_F(NameEntryTest, PointerOnABoxMovesTheCursorEvenWhileLocked) {
  OpenNameEntry({kA}, 0);
  Hold(kKeyZ);
  LockKeys();
  // Boxes are 32 units apart, and box 0 starts 192 units left of the centre, so this x is box 7;
  // LockKeys shows that the pointer ignores the key lock.
  const float x = jscrw / 2 - 192 + 32 * 7;
  PointAt(x, jscrh / 2);
  PointerDown(true);
  Step();
  EXPECT_EQ(Cursor(), 7);
}

TEST_F(NameEntryTest, PointerHeldOnTheUpArrowRepeatsLikeAHeldKey) {
  OpenNameEntry({kA, kA}, 1);
  const float x = jscrw / 2 - 192 + 32 * 1;
  const float y = jscrh / 2 - 8;  // the cursor box sits 8 units higher
  // This point is 8 left of box 1 and 60 above the cursor box, where the up arrow is pressed;
  // steps at updates 0 and 30 take the code from kA to kA + 2.
  PointAt(x - 8, y - 60);
  PointerDown(true);
  EXPECT_EQ(StepUpdates(31, 1), (std::vector<int>{0, 30}));
  EXPECT_EQ(QELO_Username[1], kA + 2);
  EXPECT_EQ(Cursor(), 1);
}

}  // namespace
}  // namespace overlaytest
