// The 40 room templates: what the rooms' code looks up in each, spawn points inside the
// room, barricades that lie flat into the floor, themes that differ, and the content rule:
// targets placed in a template stand only in a first room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/room_switch.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

struct Shape {
  const char* code;
  RoomSwitch::RoomType type;
  bool large;
};
const Shape kShapes[] = {{"00", RoomSwitch::RoomType::Left, false},
                         {"01", RoomSwitch::RoomType::Center, false},
                         {"02", RoomSwitch::RoomType::Right, false},
                         {"10", RoomSwitch::RoomType::Center, true},
                         {"11", RoomSwitch::RoomType::Right, true}};

struct RoomCase {
  int theme;
  Shape shape;
  std::string Path() const { return "Prefabs/Room/room_" + std::to_string(theme) + shape.code; }
};
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.Path(); }

std::vector<RoomCase> AllRooms() {
  std::vector<RoomCase> out;
  for (int t = 0; t < 8; ++t)
    for (const Shape& s : kShapes) out.push_back({t, s});
  return out;
}

// Every room but the first rooms (room_T00).
std::vector<RoomCase> LaterRooms() {
  std::vector<RoomCase> out;
  for (const RoomCase& c : AllRooms())
    if (std::string(c.shape.code) != "00") out.push_back(c);
  return out;
}

class RoomTemplateTest : public ::testing::TestWithParam<RoomCase> {};

// Placed as the stage build places it (at the origin, turned by (-90, 90, 0)).
Object* Place(test::Harness& h, const std::string& path) {
  Object* room = h.Instantiate(path);
  if (room) room->transform().SetLocalEulerAngles(vec3(-90, 90, 0));
  return room;
}

TEST_P(RoomTemplateTest, HoldsWhatTheRoomsLookUp) {
  const RoomCase c = GetParam();
  test::Harness h;
  Object* room = Place(h, c.Path());
  ASSERT_NE(room, nullptr);
  Object* sw = room->Find("RoomSwitch");
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->Parent(), room) << "directly under the root";
  auto* rs = sw->Get<RoomSwitch>();
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->Type, c.shape.type);
  EXPECT_TRUE(rs->GoTextPrefab);
  EXPECT_TRUE(rs->KeepoutParticleOpenPrefab);
  EXPECT_TRUE(rs->KeepoutParticleClosePrefab);
  for (const char* wall : {"WallL", "WallR"}) {
    Object* w = sw->Find(wall);
    ASSERT_NE(w, nullptr) << wall;
    Collider* col = w->Get<Collider>();
    ASSERT_NE(col, nullptr) << wall;
    EXPECT_FALSE(col->is_trigger) << wall;
  }
  Object* trigger = sw->Find("SwitchCollider");
  ASSERT_NE(trigger, nullptr);
  EXPECT_NE(trigger->Get<SwitchCollider>(), nullptr);
  ASSERT_NE(trigger->Get<Collider>(), nullptr);
  EXPECT_TRUE(trigger->Get<Collider>()->is_trigger);
  // Scaling a barricade's local z to 0 must lay it flat: its z is the world's up.
  for (const char* gate : {"KeepoutL", "KeepoutR"}) {
    Object* g = sw->Find(gate);
    ASSERT_NE(g, nullptr) << gate;
    const vec3 up = g->transform().TransformDirection(vec3(0, 0, 1));
    EXPECT_NEAR(up.y, 1, 1e-4) << gate;
    EXPECT_LE(g->transform().Position().y, 0.0f) << gate << " sinks into the floor";
  }

  // Nine spawn layouts with points of all three waves, inside the room on its floor.
  const float h_half = c.shape.large ? 20 : 15, d_half = c.shape.large ? 15 : 10;
  for (int k = 0; k < 9; ++k) {
    Object* layout = room->Find("EnemyPoint" + std::to_string(k));
    ASSERT_NE(layout, nullptr) << k;
    EXPECT_EQ(layout->Parent(), room);
    EXPECT_NE(layout->Get<EnemyPoint>(), nullptr) << k;
    for (const char* wave : {"PointA", "PointB", "PointC"}) {
      Object* points = layout->Find(wave);
      ASSERT_NE(points, nullptr) << k << wave;
      EXPECT_GE(points->ChildCount(), 1) << k << wave;
      for (Object* p : points->Children()) {
        const vec3 at = p->transform().Position();
        EXPECT_LT(std::abs(at.x), h_half - 1) << k << wave << " " << p->Name();
        EXPECT_LT(std::abs(at.z), d_half - 1) << k << wave << " " << p->Name();
        EXPECT_NEAR(at.y, 0, 1e-4) << k << wave << " " << p->Name();
      }
    }
  }
}

// Targets count from the moment the stage is built and every exit waits for the stage-wide
// count: a target in any room but the first would keep the exits shut.
std::vector<std::string> TargetsIn(Object& root) {
  static const std::set<std::string> kTargetTags = {"Enemy", "Stone", "EnemyObject", "Coin"};
  std::vector<std::string> out;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    const std::string& n = o->Name();
    if (n.rfind("Mouse", 0) == 0 || n.rfind("Stone", 0) == 0 || kTargetTags.count(o->Tag()))
      out.push_back(o->Path());
    for (Object* c : o->Children()) stack.push_back(c);
  }
  return out;
}

class LaterRoomTemplateTest : public RoomTemplateTest {};

TEST_P(LaterRoomTemplateTest, HoldsNoTargets) {
  const RoomCase c = GetParam();
  test::Harness h;
  Object* room = Place(h, c.Path());
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(TargetsIn(*room), std::vector<std::string>{});
}

std::string RoomName(const ::testing::TestParamInfo<RoomCase>& info) {
  return "room_" + std::to_string(info.param.theme) + info.param.shape.code;
}
INSTANTIATE_TEST_SUITE_P(Rooms, RoomTemplateTest, ::testing::ValuesIn(AllRooms()), RoomName);
INSTANTIATE_TEST_SUITE_P(LaterRooms, LaterRoomTemplateTest, ::testing::ValuesIn(LaterRooms()),
                         RoomName);

TEST(RoomContentRuleTest, FindsAStoneOrAMouseInARoom) {
  test::Harness h;
  Object* room = h.Build(Json::parse(R"json({"name": "room", "children": [
      {"name": "Model", "children": [{"name": "StoneAS"}]},
      {"name": "Deco", "tag": "Enemy"}, {"name": "MouseZacoS(Clone)"}, {"name": "Floor"}]})json"));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(TargetsIn(*room).size(), 3u);
}

// Each theme has a floor, walls, trim and back paper of its own.
TEST(RoomThemesTest, DifferInFloorWallsAndBackPaper) {
  test::Harness h;
  std::set<std::string> floors, walls, trims;
  for (int t = 0; t < 8; ++t) {
    Object* room = h.Instantiate("Prefabs/Room/room_" + std::to_string(t) + "01");
    ASSERT_NE(room, nullptr);
    const auto& palette = room->Find("Palette")->Get<MeshRenderer>()->SharedMaterials();
    ASSERT_EQ(palette.size(), 5u);
    auto hex = [](const MaterialPtr& m) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", m->color.r, m->color.g, m->color.b);
      return std::string(buf);
    };
    floors.insert(hex(palette[0]) + (palette[0]->texture ? palette[0]->texture->name : ""));
    walls.insert(hex(palette[1]));
    trims.insert(hex(palette[2]) + hex(palette[1]));
  }
  EXPECT_EQ(floors.size(), 8u);
  EXPECT_EQ(walls.size(), 8u);
  EXPECT_EQ(trims.size(), 8u);

  test::GameScene g;
  g.Load(0);
  std::set<std::string> papers;
  for (const MaterialPtr& m : g.game->MaterialBackPaper) {
    ASSERT_NE(m, nullptr);
    papers.insert(m->name);
  }
  EXPECT_EQ(papers.size(), 8u);
}

// The walls of a built stage: the first room is closed on its left, its exit is shut until
// it opens, and through the open exit the way leads into the next room.
TEST(RoomWallsTest, BlockAndOpenTheWay) {
  test::GameScene g;
  g.Load(0);
  g.h->Step(2);
  auto* physics = g.h->world().GetSystem<PhysicsSystem>();
  physics->Refresh();
  auto hit_x = [&](vec3 from, vec3 dir) {
    RaycastHit hit;
    if (!Physics::Raycast(from, dir, 200, &hit, kDefaultRaycastLayers, g.Cat())) return 1e9f;
    return hit.point.x;
  };
  const vec3 centre(0, 1, 0);
  EXPECT_NEAR(hit_x(centre, vec3(-1, 0, 0)), -15, 0.01) << "no door on the left of room 0";
  EXPECT_NEAR(hit_x(centre, vec3(1, 0, 0)), 15, 0.01) << "the exit is shut";
  EXPECT_NEAR(hit_x(vec3(0, 1, 5), vec3(1, 0, 0)), 15, 0.01) << "the wall beside the exit";
  EXPECT_NEAR(hit_x(vec3(50, 1, 0), vec3(1, 0, 0)), 65, 0.01)
      << "no door on the right of the last room";
  ASSERT_TRUE(g.h->StepUntil(
      [&] {
        g.KnockAll();
        return g.Switch(0)->OpenFlg;
      },
      60 * 15));
  g.h->Step();
  physics->Refresh();
  EXPECT_NEAR(hit_x(centre, vec3(1, 0, 0)), 65, 0.01)
      << "open way through the corridor into room 1";
  // The corridor has walls: off its middle the way is closed.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(vec3(25, 0.5f, 0), vec3(0, 0, 1), 10, &hit));
  EXPECT_NEAR(hit.point.z, 2.5, 0.01);
  EXPECT_TRUE(Physics::Raycast(vec3(25, 2, 0), vec3(0, -1, 0), 10, &hit));
  EXPECT_NEAR(hit.point.y, 0, 0.01) << "the corridor has a floor where two rooms meet";
}

}  // namespace
}  // namespace ps
