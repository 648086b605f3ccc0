// Playing hands: placement, refusals, help, restart, quit, the score sheet, the
// statistics, the menus, replays and hidden mode.
#include <algorithm>
#include <array>

#include "play.h"
#include "scoring/evaluate.h"
#include "session.h"

namespace session {
namespace {

// Display attributes: the low hex digit is the foreground, the next the background, and the top
// bit makes the text blink. kBlinkHigh is therefore kHigh with 0x80 added.
constexpr int kHigh = 0x1F;
constexpr int kNormal = 0x1E;
constexpr int kCard = 0x70;
constexpr int kBlinkHigh = 0x9F;

// What one refused key or entry sounds like: a tone, then a short silence. The test below repeats
// the pair once for each refusal it expects.
const pc::Tone kBeep[] = {{1976, 87500, true}, {0, 12500, false}};

// The input calls only queue a script; nothing is played until Run(). The script mixes good
// entries with six bad ones, and the grid, the sounds and the screen are then checked separately.
// A bad entry must leave the same card waiting, so the card numbers in the remarks go up only on
// good ones.
TEST_F(Session, BoxNumbersAreReadAndBadOnesRefused) {
  host.Type(" ");
  host.Type("5\r");                           // card 1: box 5
  host.Type("06\r");                          // card 2: box 6
  host.Type("25\r");                          // card 3: box 25
  host.Type("26\r").Type("00\r").Type("\r");  // three refusals
  host.Type("5\r");                           // box 5 is taken: refused
  // Only the 3 is refused. The 12 stays as the entry, is captured, and is placed by the Enter that
  // follows.
  host.Type("123");                           // the third digit is refused
  host.Capture("two digits");
  host.Type("\r");                                         // card 4: box 12
  host.Press(NamedKey::kBackspace);                        // nothing typed: refused
  host.Type("9 ");                                         // card 5: the space ends the entry, box 9
  host.Type("1").Press(NamedKey::kUp);                     // card 6: a cursor key ends it, box 1
  host.Type("3").Press(NamedKey::kBackspace).Type("4\r");  // card 7: box 4
  host.Capture("placed");
  host.Type("99\r");
  // Slot 0 is unused, so dealt[n] is the nth card, numbered as in the game's deck.
  std::array<int16_t, 8> dealt{};
  host.At([&] {});
  Run();
  // The game's state is global and is still there after the run, so deck and grid can be read now.
  for (int n = 1; n <= 7; ++n) dealt[n] = talven::Run.Deck[n];
  const Grid& g = talven::Run.Grid;
  EXPECT_EQ(g[5], dealt[1]);
  EXPECT_EQ(g[6], dealt[2]);
  EXPECT_EQ(g[25], dealt[3]);
  EXPECT_EQ(g[12], dealt[4]);
  EXPECT_EQ(g[9], dealt[5]);
  EXPECT_EQ(g[1], dealt[6]);
  EXPECT_EQ(g[4], dealt[7]);
  // Box 0 does not exist, hence the start at 1. Exactly seven filled boxes shows that no refused
  // entry placed a card somewhere else.
  EXPECT_EQ(std::count_if(g.begin() + 1, g.end(), [](int16_t c) { return c != 0; }), 7);

  // Six refusals, each the melody L20B.
  std::vector<pc::Tone> beeps;
  for (int i = 0; i < 6; ++i) beeps.insert(beeps.end(), std::begin(kBeep), std::end(kBeep));
  EXPECT_EQ(Sounds(host.tones()), beeps);

  const hosts::Snapshot& two = host.capture("two digits");
  ExpectTexts(two, {{8, 75, "12", kHigh}});
  const hosts::Snapshot& placed = host.capture("placed");
  ExpectGolden(placed, "board_hand");
  // A placed card: its box frame, rank over suit, black or red on white.
  const int16_t card = dealt[1];
  // A card is suit * 100 + rank: 312 would be suit 3 and rank 12, the queen of hearts.
  const int suit = card / 100, rank = card % 100;
  const char* ranks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  const char* suits[] = {"", "♣", "♦", "♥", "♠"};
  const int colour = (suit == 2 || suit == 3) ? 0x74 : 0x70;
  // Box 5 is looked at because card 1 went there.
  ExpectTexts(
      placed,
      {{3, 38, "┌───┐", kCard}, {4, 40, ranks[rank], colour}, {5, 40, suits[suit], colour}, {6, 38, "└───┘", kCard}});
  // The next card is card 8, face up in the next-card box.
  EXPECT_EQ(placed.Text(3, 61, 65), "┌───┐");
}

// Quitting before any card is placed must go straight to the closing screen, with no score sheet
// and no question about the score file.
TEST_F(Session, QuitAsTheFirstBoxNumberEndsAtOnceWithoutWritingAnything) {
  host.Type(" ").Type("99\r");
  const auto result = Run();
  EXPECT_TRUE(result.ended_by_program);
  EXPECT_EQ(host.key_waits(), 4);  // title, two digits, Enter; nothing after
  const hosts::Snapshot s = host.Screen();
  ExpectGolden(s, "closing");
  ExpectTexts(s, {
                     {3, 2, "┌", kHigh},
                     {15, 79, "┘", kHigh},
                     {5, 12, "Thank you for playing. Did you beat your best score today?", kNormal},
                     {7, 15, "The ten best scores of all time are kept in the file:", kHigh},
                     {8, 18, "TALVEN.HGH in the folder you started Talven in.", kHigh},
                     {10, 11, "Run talven again from that same folder to play on with them.", kNormal},
                     {12, 19, "README.md tells how to play and where to send", kHigh},
                     {13, 21, "word to the developers: the Talven project", kHigh},
                 });
  // The snapshot's cursor counts from 0 while the texts above count from 1, so 1 is added to
  // compare in the same terms.
  EXPECT_EQ(s.cursor.row + 1, 18);
  EXPECT_EQ(s.cursor.col + 1, 1);
  EXPECT_FALSE(std::filesystem::exists("TALVEN.HGH"));
}

// Two cards are placed and a third entry is left half typed, so the help opens at the most
// delicate moment: it has to give back the screen as well as the pending digit.
TEST_F(Session, HelpShowsBothRulesPagesAndPutsTheHandBack) {
  host.Type(" ").Type("1\r2\r").Type("4").Capture("before");
  host.Type("H").Capture("page1").Press(NamedKey::kF2).Capture("page2").Type("x").Capture("after");
  host.Type("\r").Type("99\r");
  Run();
  // Compares the whole screen, so a single cell the help pages left behind would fail it.
  EXPECT_EQ(host.capture("before").cells, host.capture("after").cells);
  EXPECT_EQ(host.capture("page1").Text(1, 3, 29), "HOW TO PLAY POKER PATCHWORK");
  EXPECT_EQ(host.capture("page2").Text(1, 3, 17), "SPECIAL OPTIONS");
  // The digit typed before the help is still the entry: card 3 went to box 4.
  EXPECT_EQ(talven::Run.Grid[4], talven::Run.Deck[3]);
  // The x that closed the help is also the key that starts a new game during play. A count of 0
  // shows that the help used it up.
  EXPECT_EQ(talven::Run.GamesRestarted, 0);
}

// The restart comes with one card placed and a 7 typed but not entered; neither may carry over
// into the new hand.
TEST_F(Session, NewGameAbandonsTheHandAndShufflesAgain) {
  std::array<int16_t, 53> first{};
  // The deck is copied when the script reaches this step, after the deal and before x shuffles
  // again. Read after the run, it would be the second deck.
  host.Type(" ").At([&] { first = talven::Run.Deck; }).Type("1\r7").Type("x");
  host.Capture("restarted").Type("99\r");
  Run();
  EXPECT_EQ(talven::Run.GamesRestarted, 1);
  EXPECT_EQ(talven::Run.GamesPlayed, 1);  // the new hand, being dealt
  EXPECT_NE(talven::Run.Deck, first);
  const hosts::Snapshot& s = host.capture("restarted");
  // The card's rank is gone, and the line below finds the box's own number where the suit had
  // been.
  EXPECT_EQ(s.Text(4, 7, 9), "   ");  // box 1 is empty again
  EXPECT_EQ(s.Text(5, 8, 8), "1");
}

// Walks the first hand from the last card to the menu and checks each screen against values worked
// out again from the final grid, so the test holds whatever cards were dealt.
TEST_F(Session, ScoreSheetStatisticsAndMenuOfTheFirstHand) {
  host.Type(" ");
  PlaceInOrder();
  host.Capture("sheet").Type("k").Capture("question").Type("n").Capture("statistics").Type("q");
  Run();
  const Grid grid = talven::Run.Grid;
  // Worked out from the grid and not read from the game, which makes the comparison with
  // TotalScore a real check.
  const int total = Score(grid);
  EXPECT_EQ(talven::Run.TotalScore, total);

  const hosts::Snapshot& sheet = host.capture("sheet");
  ExpectGolden(sheet, "score_sheet");
  ExpectTexts(sheet, {{4, 50, "HANDS ACROSS", kNormal},
                      {11, 50, "HANDS DOWN", kNormal},
                      {18, 50, "HANDS DIAGONAL", kNormal},
                      {22, 50, "TOTAL SCORE", kNormal},
                      {24, 27, "Hit any key to continue", kNormal},
                      {2, 48, "┌", kHigh},
                      {23, 78, "┘", kHigh}});
  const char* names[] = {"",         "Bust",  "Pair",       "Two Pair",       "Three of a Kind",
                         "Straight", "Flush", "Full House", "Four of a Kind", "Straight Flush"};
  // Five rows across, five down and two diagonals, each group just under its heading in row 4, 11
  // or 18. kLines has to list the lines in the same order.
  const int rows[12] = {5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 19, 20};
  for (int i = 0; i < 12; ++i) {
    scoring::Hand h{};
    // The evaluator's hand counts from 1, so the cards go to h[1] to h[5]. Its result picks both
    // the name and the points.
    for (int j = 0; j < 5; ++j) h[j + 1] = grid[kLines[i][j]];
    const int c = scoring::EvaluateHand(h);
    const std::string name = names[c];
    // The range ends with the name: Pair is read from columns 53 to 56.
    EXPECT_EQ(sheet.Text(rows[i], 53, 52 + static_cast<int>(name.size())), name);
    char points[8];
    std::snprintf(points, sizeof points, "%3d", kPoints[c]);
    EXPECT_EQ(sheet.Text(rows[i], 73, 75), points);
  }
  char totalText[8];
  std::snprintf(totalText, sizeof totalText, "%3d", total);
  EXPECT_EQ(sheet.Text(22, 73, 75), totalText);

  // The question of the all-time table comes after the first hand's key.
  ExpectTexts(host.capture("question"), {{8, 14, "╔[", kHigh},
                                         {8, 16, "HIT Y OR N", kHigh},
                                         {10, 24, "DO YOU WANT TO RECORD HIGH SCORES IN", kNormal},
                                         {12, 22, "AN ALL-TIME HIGH SCORE FILE ON THE DISK?", kNormal}});
  // The key prompt of the score sheet stood in these columns and must be gone while the question
  // waits for Y or N.
  EXPECT_EQ(host.capture("question").Text(24, 27, 51), std::string(25, ' '));

  const hosts::Snapshot& stats = host.capture("statistics");
  ExpectGolden(stats, "statistics");
  char averageText[32];
  // After a single hand the average is that hand's total, so 35 would be shown as 35.00.
  std::snprintf(averageText, sizeof averageText, "AVERAGE SCORE = %6.2f", static_cast<double>(total));
  std::vector<Text> texts = {
      {4, 15, "TODAY'S TOP SCORES", kNormal},
      {6, 19, "03-05-2026", kNormal},
      {9, 20, " 2.    0", kNormal},
      {17, 20, " 10.   0", kNormal},
      {20, 14, averageText, kNormal},
      {21, 14, "GAMES PLAYED  =  1", kNormal},
      {22, 14, "GAMES RESTARTED =  0", kNormal},
      {24, 6, "Hit H for HIDDEN mode ..... Q to quit ..... Any other key for a new hand", kNormal},
      {4, 50, "HANDS ACROSS", kNormal},  // the score sheet stays at the right
  };
  // Places without a score show 0, so a first hand worth nothing has no highlighted line of its
  // own to look for.
  if (total > 0) {
    char first[16];
    std::snprintf(first, sizeof first, " 1.  %3d", total);
    texts.push_back({8, 20, first, kHigh});
  }
  ExpectTexts(stats, texts);
  EXPECT_FALSE(std::filesystem::exists("TALVEN.HGH"));
  EXPECT_EQ(Sounds(host.tones()).front(), (pc::Tone{5000, 27473, false}));
}

// The replay is offered only for a hand clearly better than the scores so far, and whether one can
// be made depends on the cards. The script is therefore written in two parts: the second is queued
// from inside the run, once hand 2 has been dealt.
TEST_F(Session, ReplayDealsTheSameCardsAndDoesNotCount) {
  int first = -1, second = -1;
  std::array<int16_t, 53> secondDeck{}, replayDeck{};
  host.Type(" ");
  PlaceInOrder();
  // Taken at the menu, while TotalScore is still that of hand 1; z then deals hand 2.
  host.Type("k").Type("n").At([&] { first = talven::Run.TotalScore; }).Type("z");
  // Hand 2: find a placement that earns the replay offer.
  host.At([&] {
    // Copied before any key of the hand, to compare with the deck the replay deals.
    secondDeck = talven::Run.Deck;
    const int least = first;
    // The factor is the single-precision 1.1f widened to double, a hair above 1.1. With a first
    // score of 50 the bound is just over 55, so 55 is not enough and 56 is.
    const Placement p = FindPlacement(
        [&](int s) { return static_cast<double>(s) > static_cast<double>(1.1f) * static_cast<float>(least); });
    TypePlacement(host, p);
    // Read while the offer is on the screen; after R the replay would put its own total there. No
    // answer to the score file question is needed, as that came after hand 1.
    host.Type("k").Capture("offer").At([&] { second = talven::Run.TotalScore; }).Type("r");
    host.At([&] { replayDeck = talven::Run.Deck; }).Capture("replay board");
    PlaceInOrder();
    host.Type("k").Capture("replay statistics").Type("q");
  });
  Run();
  // Both scores start at -1, so these two checks also show that the steps inside the script ran.
  // They stop the test, since the later comparisons mean nothing without them.
  ASSERT_GE(first, 0);
  ASSERT_GT(second, first);
  EXPECT_EQ(replayDeck, secondDeck);

  ExpectTexts(host.capture("offer"), {{24, 6, "Hit R to replay last hand", kBlinkHigh},
                                      {24, 31, " ... Q to quit ... Any other key for next hand", kNormal}});
  ExpectTexts(host.capture("replay board"), {{1, 57, "INSTANT REPLAY", kBlinkHigh}});

  const hosts::Snapshot& stats = host.capture("replay statistics");
  ExpectGolden(stats, "replay_statistics");
  char firstTime[32], replay[32];
  std::snprintf(firstTime, sizeof firstTime, "FIRST TIME = %d", second);
  std::snprintf(replay, sizeof replay, "REPLAY = %d", talven::Run.TotalScore);
  // The fifteen blanks cover the place of the INSTANT REPLAY banner, and the ordinary menu is back
  // in row 24.
  ExpectTexts(stats, {{19, 17, firstTime, kNormal},
                      {20, 21, replay, kNormal},
                      {1, 56, std::string(15, ' '), kNormal},
                      {24, 6, "Hit H for HIDDEN mode", kNormal}});
  // Three hands were placed but two count: the replay adds nothing.
  EXPECT_EQ(talven::Run.GamesPlayed, 2);
  EXPECT_FALSE(talven::Run.ReplayMode);
  // The replay's total is not among today's scores unless a real hand made it.
  const auto& today = talven::Run.TodayScores;
  EXPECT_EQ(today[1], std::max(first, second));
}

// Hidden mode is chosen at the menu, so a normal hand has to be finished first.
TEST_F(Session, HiddenModeHidesPlacedCardsUntilTheScoreSheet) {
  host.Type(" ");
  PlaceInOrder();
  host.Type("k").Type("n").Type("h");
  // Captured after three cards, when box 1 must show a card's frame with nothing inside.
  host.Type("1\r2\r3\r").Capture("hidden");
  for (int k = 4; k <= 24; ++k) host.Type(std::to_string(k) + "\r");
  // Only 24 numbers are typed. The last card has one box left and a space is enough, which is why
  // the check below can expect all 25 boxes filled.
  host.Type(" ").Capture("revealed").Type("k").Capture("menu").Type("q");
  Run();
  const hosts::Snapshot& hidden = host.capture("hidden");
  ExpectGolden(hidden, "board_hidden");
  ExpectTexts(
      hidden,
      {{1, 57, " HIDDEN MODE", kBlinkHigh}, {3, 6, "┌───┐", kCard}, {4, 7, "   ", kCard}, {5, 7, "   ", kCard}});
  // The next card is face up all the same.
  EXPECT_NE(hidden.Text(4, 62, 64), "   ");
  const hosts::Snapshot& revealed = host.capture("revealed");
  for (int k = 1; k <= 25; ++k) {
    const int row = talven::Run.BoxRow[k], col = talven::Run.BoxCol[k];
    EXPECT_NE(revealed.Char(row + 1, col + 1), ' ') << "box " << k << " shows its suit";
  }
  // The banner stays through the menu after the hidden hand, yet the mode itself is off by the end
  // of the run.
  ExpectTexts(host.capture("menu"), {{1, 57, " HIDDEN MODE", kBlinkHigh}});
  EXPECT_FALSE(talven::Run.HiddenMode);
}

// Hidden mode must not outlive the hand it was chosen for, even when that hand is abandoned after
// one card.
TEST_F(Session, RestartDuringAHiddenHandDealsFaceUpAndErasesTheBanner) {
  host.Type(" ");
  PlaceInOrder();
  host.Type("k").Type("n").Type("h").Type("1\r").Type("X").Capture("after").Type("2\r").Capture("face up");
  host.Type("99\r");
  Run();
  // Twenty columns from 57 cover the whole banner, its leading blank included.
  EXPECT_EQ(host.capture("after").Text(1, 57, 76), std::string(20, ' '));
  EXPECT_NE(host.capture("face up").Text(9, 16, 16), " ");  // card in box 2 shows its suit
  EXPECT_EQ(talven::Run.GamesRestarted, 1);
}

// Each case plays a full first hand on a host of its own and presses one key at the menu. With no
// replay on offer, r has to act like any other key.
TEST_F(Session, MenuKeys) {
  // At the menu without the offer: h hides, q quits, any other key deals on.
  const struct {
    const char* name;
    pc::Key key;
    bool quits;
    bool hidden;
  } cases[] = {
      {"q", hosts::KeyForCharacter('q'), true, false},          {"Q", hosts::KeyForCharacter('Q'), true, false},
      {"h", hosts::KeyForCharacter('h'), false, true},          {"H", hosts::KeyForCharacter('H'), false, true},
      {"r", hosts::KeyForCharacter('r'), false, false},         {"F1", hosts::KeyFor(NamedKey::kF1), false, false},
      {"Right", hosts::KeyFor(NamedKey::kRight), false, false},
  };
  for (const auto& c : cases) {
    hosts::HeadlessHost h;
    // The same clock for each case, so the key pressed is the only thing that differs between
    // them.
    h.SetClock({2026, 3, 5, 14, 30, 15, 25});
    h.Type(" ");
    for (int k = 1; k <= 24; ++k) h.Type(std::to_string(k) + "\r");
    // The space settles the last card, k leaves the score sheet and n declines the score file,
    // which brings up the menu.
    h.Type(" k").Type("n").Press(c.key).Capture("next");
    const auto result = hosts::RunSession(h, talven::Main);
    // Only a quit lets the program end by itself. In the other cases the script runs out during
    // the second hand, which GamesPlayed already counts.
    EXPECT_EQ(result.ended_by_program, c.quits) << c.name;
    if (!c.quits) {
      EXPECT_EQ(talven::Run.HiddenMode, c.hidden) << c.name;
      EXPECT_FALSE(talven::Run.ReplayMode) << c.name;
      EXPECT_EQ(talven::Run.GamesPlayed, 2) << c.name;
    }
  }
}

}  // namespace
}  // namespace session
