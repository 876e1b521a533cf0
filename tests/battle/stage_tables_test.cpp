// The stage tables: the rules every stage obeys, cells of a few stages, the room template
// each room takes, the enemy template each code names, and the daily stage's draws.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/ui_game.h"
#include "platform/base/random.h"

namespace ps {
namespace {

constexpr int kStages = UiGame::kStageCount, kRooms = UiGame::kRoomCount;

// The tables keep the stage in the last index, so one stage is a column through all of them. A
// cell of -1 means no such room or an empty wave.
int Size(int room, int stage) { return UiGame::RoomSizeTable[room][stage]; }
int Layout(int room, int stage) { return UiGame::EnemyPointTable[room][stage]; }
int Wave(int wave, int room, int stage) { return UiGame::EnemyTable[wave][room][stage]; }

TEST(StageTablesTest, EveryStageFollowsTheRules) {
  int empty_waves = 0;
  std::set<int> codes;
  for (int s = 0; s < kStages; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    const int rooms = UiGame::RoomCount(s);
    EXPECT_GE(rooms, 2);
    EXPECT_LE(rooms, 7);
    EXPECT_EQ(Size(0, s), 0) << "room 0 is small";
    for (int r = 0; r < kRooms; ++r) {
      // From the room count up, size, layout and all three waves must be -1; a leftover value
      // would be a room behind a gap, which the count does not cover.
      if (r >= rooms) {
        EXPECT_EQ(Size(r, s), -1) << "rooms without gaps: room " << r;
        EXPECT_EQ(Layout(r, s), -1) << "room " << r;
        for (int w = 0; w < 3; ++w) EXPECT_EQ(Wave(w, r, s), -1) << "room " << r;
        continue;
      }
      EXPECT_TRUE(Size(r, s) == 0 || Size(r, s) == 1) << "room " << r;
      EXPECT_GE(Layout(r, s), 0) << "room " << r;
      EXPECT_LE(Layout(r, s), 8) << "room " << r;
      for (int w = 0; w < 3; ++w) {
        const int code = Wave(w, r, s);
        // Only stages 0 to 3 may have an empty wave. It skips the slot check, because -1 names no
        // template.
        if (code == -1) {
          ++empty_waves;
          EXPECT_LE(s, 3) << "empty wave in room " << r;
          continue;
        }
        EXPECT_GE(UiGame::EnemySlot(code), 0) << "room " << r << " wave " << w << " code " << code;
        codes.insert(code);
      }
    }
  }
  // Pins the total, so one more blank wave in stages 0 to 3 fails here although the loop lets it
  // pass.
  EXPECT_EQ(empty_waves, 9);
  std::set<int> all;
  // A code is kind + 100 * size, so kind 13 in size 2 is 213. The sets are equal only if none of
  // the 14 * 3 codes is left out and no other occurs.
  for (int size = 0; size < 3; ++size)
    for (int kind = 0; kind < 14; ++kind) all.insert(kind + 100 * size);
  EXPECT_EQ(codes, all) << "every one of the 42 codes occurs";
}

struct Cell {
  int size, layout, a, b, c;
};
void ExpectStage(int s, const std::vector<Cell>& cells) {
  SCOPED_TRACE("stage " + std::to_string(s));
  // Ends this helper when the counts differ, since the loop runs over the listed cells; the
  // calling test still goes on to its next stage.
  ASSERT_EQ(UiGame::RoomCount(s), static_cast<int>(cells.size()));
  for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
    const Cell& c = cells[r];
    EXPECT_EQ(Size(r, s), c.size) << "room " << r;
    EXPECT_EQ(Layout(r, s), c.layout) << "room " << r;
    EXPECT_EQ(Wave(0, r, s), c.a) << "room " << r;
    EXPECT_EQ(Wave(1, r, s), c.b) << "room " << r;
    EXPECT_EQ(Wave(2, r, s), c.c) << "room " << r;
  }
}

TEST(StageTablesTest, CellsOfStages0_11_32_95) {
  ExpectStage(0, {{0, 0, -1, 6, 0}, {0, 4, -1, 6, 0}});
  ExpectStage(11, {{0, 0, 0, 7, 3}, {1, 4, 6, 1, 7}, {0, 8, 7, 6, 2}});
  ExpectStage(32, {{0, 3, 106, 100, 109},
                   {0, 7, 104, 106, 102},
                   {0, 2, 102, 106, 104},
                   {0, 5, 104, 101, 106},
                   {0, 6, 106, 104, 100},
                   {1, 0, 100, 107, 103},
                   {0, 4, 106, 101, 107}});
  ExpectStage(95, {{0, 4, 206, 200, 208},
                   {1, 8, 208, 206, 201},
                   {1, 1, 201, 204, 208},
                   {1, 3, 208, 202, 213},
                   {1, 7, 204, 208, 200},
                   {1, 2, 200, 208, 204},
                   {1, 0, 201, 202, 213}});
}

TEST(StageTablesTest, RoomTemplatePaths) {
  // The three digits are the theme (stage % 8), the room's size and its place. A small room ends
  // in 0 when first, 1 in between and 2 when last; a large one ends in 0 in between and 1 when
  // last. Stage 11 has theme 3 and sizes 0, 1, 0, which gives room_300, room_310, room_302.
  const std::map<int, std::vector<std::string>> want = {
      {0, {"room_000", "room_002"}},
      {2, {"room_200", "room_211"}},
      {11, {"room_300", "room_310", "room_302"}},
      {25, {"room_100", "room_101", "room_101", "room_101", "room_101", "room_101", "room_111"}},
      // Room 6 is a last room without a look at a room 7: small here, large in stage 95.
      {32, {"room_000", "room_001", "room_001", "room_001", "room_001", "room_010", "room_002"}},
      {95, {"room_700", "room_710", "room_710", "room_710", "room_710", "room_710", "room_711"}},
  };
  for (const auto& [stage, rooms] : want) {
    for (int r = 0; r < kRooms; ++r) {
      const std::string expected =
          r < static_cast<int>(rooms.size()) ? "Prefabs/Room/" + rooms[r] : "";
      EXPECT_EQ(UiGame::RoomTemplatePath(stage, r), expected) << "stage " << stage << " room " << r;
    }
  }
  // Stages 8 apart share the theme.
  for (int s = 3; s < kStages; s += 8)
    EXPECT_EQ(UiGame::RoomTemplatePath(s, 0), "Prefabs/Room/room_300");
  EXPECT_EQ(UiGame::RoomTemplatePath(-1, 0), "");
  EXPECT_EQ(UiGame::RoomTemplatePath(96, 0), "");
}

TEST(StageTablesTest, EnemyCodesNameTheirTemplates) {
  // The hundreds choose the last letter, S, M or L, and the rest chooses the kind. The codes with
  // an empty path sit outside both ranges: 14 and 114 are one past the last kind, 300 is a fourth
  // size, and -100 has remainder 0, so a test of the kind alone would accept it.
  const std::map<int, std::string> want = {{0, "Prefabs/Enemy/MouseZacoS"},
                                           {100, "Prefabs/Enemy/MouseZacoM"},
                                           {206, "Prefabs/Enemy/MousePunchingL"},
                                           {7, "Prefabs/Enemy/MouseBoxMS"},
                                           {107, "Prefabs/Enemy/MouseBoxMM"},
                                           {9, "Prefabs/Enemy/MouseBoxSS"},
                                           {110, "Prefabs/Enemy/MouseTrainBaseM"},
                                           {13, "Prefabs/Enemy/MouseFatS"},
                                           {213, "Prefabs/Enemy/MouseFatL"},
                                           {-1, ""},
                                           {14, ""},
                                           {99, ""},
                                           {114, ""},
                                           {300, ""},
                                           {-100, ""}};
  for (const auto& [code, path] : want) EXPECT_EQ(UiGame::EnemyTemplatePath(code), path) << code;
  const auto& names = UiGame::EnemyTemplateNames();
  EXPECT_EQ(names.front(), "MouseZacoS");
  // Names run by kind and then by size, at index kind * 3 + size: kind 3 in size M is 3 * 3 + 1 =
  // 10, the template of code 103.
  EXPECT_EQ(names[3 * 3 + 1], "MouseBalloonZacoM");
  EXPECT_EQ(names.back(), "MouseFatL");
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

TEST(DailyStageTest, SizeFollowsTheStageLevel) {
  struct Case {
    int level, hundreds;
  };
  // Levels on both sides of the steps at 32 and 64; 96 shows that the size stays at 200 from there
  // on.
  for (Case c :
       {Case{0, 0}, Case{31, 0}, Case{32, 100}, Case{63, 100}, Case{64, 200}, Case{96, 200}})
    for (int r = 0; r < 3; ++r) {
      // Waves A, B and C start at kinds 6, 0 and 3, and the draw r adds 0 to 2. Level 63 with draw
      // 2 in wave A gives 6 + 2 + 100 = 108.
      EXPECT_EQ(UiGame::DailyWaveCode(0, r, c.level), 6 + r + c.hundreds) << c.level;
      EXPECT_EQ(UiGame::DailyWaveCode(1, r, c.level), r + c.hundreds) << c.level;
      EXPECT_EQ(UiGame::DailyWaveCode(2, r, c.level), 3 + r + c.hundreds) << c.level;
    }
}

// The draws come from the one seeded generator in a fixed order: the stage, then A, B, C of
// each present room from room 0 up.
TEST(DailyStageTest, DrawsTheStageThenThreeWavesARoom) {
  for (int date : {20240517, 20250101, 20261231}) {
    SCOPED_TRACE(date);
    const UiGame::DailyStage d = UiGame::DrawDailyStage(date, 10);
    Random replay;
    replay.Seed(static_cast<std::uint64_t>(date));
    EXPECT_EQ(d.stage, replay.Range(0, 96));
    const int rooms = UiGame::RoomCount(d.stage);
    // The conditional evaluates replay.Range only for a present room, so absent rooms use up no
    // draw. Drawing for them too, or swapping the two loops, would put the replay out of step with
    // the stage's own draws.
    for (int r = 0; r < kRooms; ++r)
      for (int w = 0; w < 3; ++w)
        EXPECT_EQ(d.waves[r][w], r < rooms ? UiGame::DailyWaveCode(w, replay.Range(0, 3), 10) : -1)
            << "room " << r << " wave " << w;
    const UiGame::DailyStage again = UiGame::DrawDailyStage(date, 10);
    EXPECT_EQ(again.stage, d.stage);
    EXPECT_EQ(again.waves, d.waves);
  }
}

// Over a year of dates: never a boss, a box of variety S or a train ring, never an empty
// wave, and more than one stage comes up.
TEST(DailyStageTest, AYearOfDatesBringsOnlyTheDailyKinds) {
  std::set<int> stages;
  // The wave bases 0, 3 and 6 plus a draw of 0 to 2 reach exactly the kinds 0 to 8.
  const std::set<int> allowed_kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= 28; ++day) {
      const int date = 20250000 + month * 100 + day;
      const UiGame::DailyStage d = UiGame::DrawDailyStage(date, 70);
      stages.insert(d.stage);
      for (int r = 0; r < UiGame::RoomCount(d.stage); ++r)
        for (int w = 0; w < 3; ++w) {
          const int code = d.waves[r][w];
          // Level 70 gives size 200, so this bound also catches an empty wave's -1 before the
          // remainder below is taken.
          ASSERT_GE(code, 200) << date;
          EXPECT_TRUE(allowed_kinds.count(code % 100)) << date << ": " << code;
        }
    }
  EXPECT_GT(stages.size(), 60u);
}

}  // namespace
}  // namespace ps
