// The title menu and the difficulty list: keys, pointer and the press latch, one update per row
// of each table; the slides of the title screen; what the title buttons open.
#include "app/mygame.h"
#include "core/controls.h"
#include "core/draw.h"
#include "core/globals.h"
#include "core/menu_slots.h"
#include "screens/screens.h"
#include "screens_fixture.h"

using namespace screens_test;

namespace {

struct Step {
  const char* what;
  Input in;
  int sel;     // highlight after the update
  int result;  // what the list returned (-1 nothing chosen); for the title: the page after
  int moves;   // effect 98 played
  int chosen;  // effect 99 played
};

class MenuTest : public ScreensTest {
 protected:
  MyGame game;
};

// Rows of the difficulty list, standing on the bottom edge of the 800 x 600 screen.
constexpr float kListX = 230.0f;
constexpr float kEasyY = 456.0f, kHardY = 552.0f;

TEST_F(MenuTest, DifficultyListKeysPointerAndLatch) {
  QELO_MenuPos[kMenuPage] = kPageList;
  QELO_MenuPos[kMenuListSel] = 1;
  Input both = Up();
  both.down = true;
  const Step steps[] = {
      {"down moves one entry", Down(), 2, -1, 1, 0},
      {"down still held: no repeat", Down(), 2, -1, 0, 0},
      {"all released", Nothing(), 2, -1, 0, 0},
      {"down on the last wraps to the first", Down(), 0, -1, 1, 0},
      {"released", Nothing(), 0, -1, 0, 0},
      {"up on the first wraps to the last", Up(), 2, -1, 1, 0},
      {"released", Nothing(), 2, -1, 0, 0},
      {"up and down together: up only", both, 1, -1, 1, 0},
      {"released", Nothing(), 1, -1, 0, 0},
      {"button 1 chooses the highlighted entry, 1-based", B1(), 1, 2, 0, 1},
      {"button 1 held: chosen once", B1(), 1, -1, 0, 0},
      {"released", Nothing(), 1, -1, 0, 0},
      {"first press on another entry only highlights it", Ptr(kListX, kEasyY), 0, -1, 1, 0},
      {"dragging the held pointer changes nothing", Ptr(kListX, kHardY), 0, -1, 0, 0},
      {"pointer released", Nothing(), 0, -1, 0, 0},
      {"a press on the highlighted entry chooses it", Ptr(kListX, kEasyY), 0, 1, 0, 1},
      {"released", Nothing(), 0, -1, 0, 0},
      {"a press beside the text misses", Ptr(kListX + 200.0f, kEasyY), 0, -1, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Begin(s.in);
    const int result = game.Menu_Basic({u"Easy", u"Normal", u"Hard"});
    EXPECT_EQ(QELO_MenuPos[kMenuListSel], s.sel);
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(Sounds(98), s.moves);
    EXPECT_EQ(Sounds(99), s.chosen);
    EXPECT_EQ(QELO_MenuPos[kMenuPage], kPageList);
  }
  EXPECT_EQ(QELO_Levels, 3);
  EXPECT_EQ(QELO_MenuPos[kMenuListCount], 3);
}

// The list's rows stand 48 units apart on the bottom edge, and a press counts within 20 units
// above or below a row's centre line (its box is the row height less 8), edges included.
TEST_F(MenuTest, DifficultyRowsAndTheirPressBoxes) {
  QELO_MenuPos[kMenuPage] = kPageList;
  QELO_MenuPos[kMenuListSel] = 1;
  Begin(Nothing());
  game.Menu_Basic({u"Easy", u"Normal", u"Hard"});
  const struct {
    const char* text;
    float y;
  } rows[] = {{"Easy", 600 - 3 * 48}, {">Normal", 600 - 2 * 48}, {"Hard", 600 - 48}};
  for (const auto& r : rows) {
    const auto drawn = Find(r.text);
    ASSERT_TRUE(drawn.has_value()) << r.text;
    EXPECT_FLOAT_EQ(drawn->y, r.y) << r.text;
  }

  const struct {
    float y;
    int sel;  // highlight after a first press there
  } presses[] = {{kEasyY - 20, 0}, {kEasyY + 20, 0}, {kEasyY - 21, 1}, {kHardY + 20, 2},
                 {kHardY + 21, 1}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.y);
    QELO_MenuPos[kMenuListSel] = 1;
    kdis[0] = 0;
    Begin(Nothing());
    Begin(Ptr(kListX, p.y));
    game.Menu_Basic({u"Easy", u"Normal", u"Hard"});
    EXPECT_EQ(QELO_MenuPos[kMenuListSel], p.sel);
  }
}

TEST_F(MenuTest, DifficultyListBackByArrowButtonsAndMenuControl) {
  Input b3;
  b3.b3 = true;
  for (const Input& in : {B2(), b3, Menu(), Ptr(64.0f, 64.0f), Ptr(120.0f, 10.0f)}) {
    QELO_MenuPos[kMenuPage] = kPageList;
    kdis[0] = 0;
    Begin(in);
    EXPECT_EQ(game.Menu_Basic({u"Easy", u"Normal", u"Hard"}), -1);
    EXPECT_EQ(QELO_MenuPos[kMenuPage], kPageTitle);
    EXPECT_EQ(Sounds(99), 1);
  }
  // A control still held from the screen before does nothing until it is let go.
  QELO_MenuPos[kMenuPage] = kPageList;
  LockKeys();
  Begin(B2());
  game.Menu_Basic({u"Easy", u"Normal", u"Hard"});
  EXPECT_EQ(QELO_MenuPos[kMenuPage], kPageList);
}

TEST_F(MenuTest, TextButtonBoxFollowsTheDrawnText) {
  // "Easy" ends 112 units right of x, "> Easy" 158; the box is h - 8 high about y.
  struct Case {
    float px, py;
    int focus, h, font;
    int hit;
  } cases[] = {
      {300, 300, 0, 48, 99, 1}, {320, 300, 0, 48, 99, 0}, {320, 300, 1, 48, 99, 1},
      {300, 320, 0, 48, 99, 1}, {300, 321, 0, 48, 99, 0}, {300, 316, 0, 40, 99, 1},
      {300, 317, 0, 40, 99, 0}, {210, 300, 2, 48, 99, 0}, {210, 300, 1, 48, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " focus " << c.focus << " h " << c.h);
    QELO_Font = c.font;
    Begin(Ptr(c.px, c.py));
    EXPECT_EQ(game.TBut(200.0f, 300.0f, u"Easy", c.focus, c.h), c.hit);
    if (c.focus > 1 || c.font == 0) {
      EXPECT_TRUE(Texts().empty());
    }
  }
  QELO_Font = 99;
  Begin(Nothing());
  game.TBut(200.0f, 300.0f, u"Easy", 1, 48);
  EXPECT_TRUE(HasText(">Easy"));
}

// Title rows with Quit: y 408, 456, 504, 552 ("Start Game", "Options", "Credits", "Quit").
TEST_F(MenuTest, TitleButtonsDoNotWrapAndAPointerPressFirstHighlights) {
  QELO_AllowName = 0;
  HasQuit = 1;
  QELO_MenuPos[kMenuPage] = kPageTitle;
  const Step steps[] = {
      {"up on the top row does nothing", Up(), 0, kPageTitle, 0, 0},
      {"released", Nothing(), 0, kPageTitle, 0, 0},
      {"down", Down(), 1, kPageTitle, 1, 0},
      {"held", Down(), 1, kPageTitle, 0, 0},
      {"released", Nothing(), 1, kPageTitle, 0, 0},
      {"down", Down(), 2, kPageTitle, 1, 0},
      {"released", Nothing(), 2, kPageTitle, 0, 0},
      {"down to Quit", Down(), 3, kPageTitle, 1, 0},
      {"released", Nothing(), 3, kPageTitle, 0, 0},
      {"down on the bottom row does nothing", Down(), 3, kPageTitle, 0, 0},
      {"released", Nothing(), 3, kPageTitle, 0, 0},
      {"press on Start Game only highlights it", Ptr(220, 408), 0, kPageTitle, 1, 0},
      {"held", Ptr(220, 408), 0, kPageTitle, 0, 0},
      {"released", Nothing(), 0, kPageTitle, 0, 0},
      {"second press acts: the difficulty list", Ptr(220, 408), 0, kPageList, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Begin(s.in);
    game.Menu_A();
    EXPECT_EQ(QELO_MenuPos[kMenuTitleSel], s.sel);
    EXPECT_EQ(QELO_MenuPos[kMenuPage], s.result);
    EXPECT_EQ(Sounds(98), s.moves);
    EXPECT_EQ(Sounds(99), s.chosen);
  }
}

TEST_F(MenuTest, TitleRowsOpenTheirOverlaysAndQuitEnds) {
  struct Case {
    int allowName, hasQuit, sel;
    int optCred, cursor;
  } cases[] = {
      {0, 1, 1, 1, 128},  // Options
      {0, 1, 2, 2, -1},   // Credits
      {0, 0, 2, 2, -1},   // Credits is the bottom row without Quit
      {1, 1, 1, 3, 0},    // Name
      {1, 1, 2, 1, 128},  // Options
      {1, 0, 3, 2, -1},   // Credits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "name " << c.allowName << " quit " << c.hasQuit
                                    << " row " << c.sel);
    QELO_AllowName = c.allowName;
    HasQuit = c.hasQuit;
    QELO_OptCred = kOverlayNone;
    QELO_MenuPos[kOptsTarget] = -1;
    QELO_MenuPos[kMenuTitleSel] = c.sel;
    kdis[0] = 0;
    Begin(B1());
    if (c.allowName == 1) game.Menu_A_Plus();
    else game.Menu_A();
    EXPECT_EQ(QELO_OptCred, c.optCred);
    EXPECT_EQ(QELO_MenuPos[kOptsTarget], c.cursor);
    EXPECT_EQ(Sounds(99), 1);
  }

  for (int allowName : {0, 1}) {
    QELO_AllowName = allowName;
    HasQuit = 1;
    QELO_MenuPos[kMenuTitleSel] = allowName == 1 ? 4 : 3;
    kdis[0] = 0;
    Begin(B1());
    try {
      if (allowName == 1) game.Menu_A_Plus();
      else game.Menu_A();
      ADD_FAILURE() << "Quit did not end the program";
    } catch (const platform::headless::ExitRequest& exit) {
      EXPECT_EQ(exit.status, 0);
    }
  }
}

TEST_F(MenuTest, TitleWithNameEntryIsSmallerAndCloser) {
  QELO_AllowName = 1;
  for (int hasQuit : {1, 0}) {
    HasQuit = hasQuit;
    QELO_MenuPos[kMenuTitleSel] = 0;
    Begin(Nothing());
    game.Menu_A_Plus();
    const auto start = Find(">StartGame");
    ASSERT_TRUE(start.has_value());
    EXPECT_FLOAT_EQ(start->scale, 0.75f);
    EXPECT_FLOAT_EQ(start->y, hasQuit ? 400.0f : 440.0f);
    EXPECT_EQ(HasText("Quit"), hasQuit == 1);
    // The name row says so while no name has been entered.
    bool nameRow = false;
    for (const auto& t : Texts()) nameRow |= t.text.rfind("Name-", 0) == 0;
    EXPECT_TRUE(nameRow);
  }
}

TEST_F(MenuTest, TitleScreenSlidesInAndTheBoardFollowsTheCurtains) {
  QELO_Orientation = 0;
  QELO_AllowName = 0;
  HasQuit = 1;
  QELO_MenuPos[kMenuPage] = kPageTitle;
  QELO_MenuPos[kMenuListSel] = 1;
  QELO_MenuPos[kMenuArtSlide] = -64;
  QELO_MenuPos[kMenuSlide] = 768;
  Begin(Nothing());
  game.MainMenu();
  auto art = Images(68);
  ASSERT_EQ(art.size(), 3u);
  EXPECT_FLOAT_EQ(art[0].y, 300.0f - 1632.0f);
  EXPECT_FLOAT_EQ(art[1].x, 400.0f - 1472.0f);
  EXPECT_FLOAT_EQ(art[2].y, 300.0f + 1312.0f);
  EXPECT_FLOAT_EQ(Images(69).at(0).y, 8.0f * (16 - 164));

  for (int i = 0; i < 51; ++i) {
    Begin(Nothing());
    game.MainMenu();
  }
  art = Images(68);
  for (const Record& r : art) {
    EXPECT_FLOAT_EQ(r.x, 400.0f);
    EXPECT_FLOAT_EQ(r.y, 300.0f);
  }
  EXPECT_FLOAT_EQ(Images(69).at(0).y, 128.0f);
  // The curtains closed over the title page by now and the board is off the screen.
  EXPECT_EQ(QELO_MenuPos[kMenuSlide], 0);
  EXPECT_FLOAT_EQ(Images(82).at(0).x, 3 * 800 + 64);
  EXPECT_TRUE(HasText(">StartGame"));

  // On the list the curtains open and the local board comes to rest on the right edge.
  QELO_MenuPos[kMenuPage] = kPageList;
  for (int i = 0; i < 30; ++i) {
    Begin(Nothing());
    game.MainMenu();
  }
  EXPECT_EQ(QELO_MenuPos[kMenuSlide], 800);
  EXPECT_FLOAT_EQ(Images(82).at(0).x, 800.0f);
  EXPECT_TRUE(HasText(">Normal"));
  EXPECT_FALSE(HasText(">StartGame"));
}

// The curtains move 32 units of the slide an update: the difficulty list opens them before they
// are drawn, the title page closes them after, and the slide stays within 0 .. jscrw.
TEST_F(MenuTest, CurtainsMoveThirtyTwoUnitsAnUpdate) {
  struct Step {
    int page, before, drawn, after;
  } steps[] = {
      {kPageTitle, 768, 768, 736}, {kPageTitle, 736, 736, 704}, {kPageTitle, 20, 20, 0},
      {kPageList, 0, 32, 32},      {kPageList, 32, 64, 64},     {kPageList, 790, 822, 800},
  };
  QELO_AllowName = 0;
  QELO_MenuPos[kMenuArtSlide] = 140;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "page " << s.page << " slide " << s.before);
    QELO_MenuPos[kMenuPage] = s.page;
    QELO_MenuPos[kMenuSlide] = s.before;
    Begin(Nothing());
    game.MainMenu();
    EXPECT_EQ(QELO_MenuPos[kMenuSlide], s.after);
    // The lower-left curtain's first corner stands at (-2 m - 124, -128).
    int curtains = 0;
    for (const Record& r : OfType(4)) curtains += r.x == -2.0f * s.drawn - 124 && r.y == -128.0f;
    EXPECT_EQ(curtains, 1);
  }
}

TEST_F(MenuTest, ChoosingADifficultyStartsAGame) {
  QELO_MenuPos[kMenuPage] = kPageList;
  QELO_MenuPos[kMenuListSel] = 2;
  Begin(B1());
  game.MainMenu();
  EXPECT_EQ(QELO_GameMode, kModeNewGame);
  EXPECT_EQ(QELO_GameType, 3);
  EXPECT_EQ(KeyPadMouse, 0);  // chosen with a keyboard button
  EXPECT_EQ(QELO_MenuPos[kMenuPage], kPageList);
}

TEST_F(MenuTest, NoTitleButtonsForAnUnknownNameFlag) {
  QELO_AllowName = 2;
  QELO_MenuPos[kMenuPage] = kPageTitle;
  QELO_MenuPos[kMenuArtSlide] = 140;
  Begin(B1());
  game.MainMenu();
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(QELO_MenuPos[kMenuPage], kPageTitle);
}

TEST_F(MenuTest, ImageButtonHitsASquareOfItsFrameWidth) {
  QELO_ImgW[90] = 128.0f;
  QELO_ImgH[90] = 64.0f;
  // At scale 0.5 the square is 64 wide and 64 high, though the frame is only 32 high.
  struct Case {
    float px, py;
    int hit;
  } cases[] = {{132, 100, 1}, {133, 100, 0}, {100, 132, 1}, {100, 68, 1}, {100, 67, 0}};
  for (const Case& c : cases) {
    Begin(Ptr(c.px, c.py));
    SetSize(0.5f);
    EXPECT_EQ(Button(90, 100.0f, 100.0f, 3), c.hit) << c.px << "," << c.py;
  }
  Begin(Ptr(100.0f, 100.0f));
  EXPECT_EQ(Button(0, 100.0f, 100.0f, 3), 0);
  EXPECT_EQ(Button(100, 100.0f, 100.0f, 3), 0);
  EXPECT_TRUE(Records().empty());
}

}  // namespace
