/*
 * Tests how JSON templates, variants and scenes become objects with filled-in components. Each
 * test writes its files into a temporary folder, then asks for the harness, which is created on
 * first use with that folder and the test component types. Loaded values are read back from
 * Holder, while PoseProbe records the pose seen during creation. Malformed templates run through
 * one parameterised test that checks the error text and that the world stays empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/reflect.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace ps {
namespace {

// Carries a field for each kind of value these tests load: plain values, an enum, a list,
// references by path, a template reference and a method binding.
class Holder : public Component {
 public:
  enum class Mode { Normal, Damage };
  int count = 0;
  float speed = 1;
  std::string text;
  bool flag = false;
  vec3 offset{0};
  Color tint{1};
  Mode mode = Mode::Normal;
  std::vector<int> list;
  Handle<Object> other;
  Handle<Holder> peer;
  TemplateRef spawn;
  Binding on_click;
  // Not registered in Describe, so data cannot set it. It changes only when a binding or a caller
  // runs Click or Add.
  int clicks = 0;
  void Click() { ++clicks; }
  void Add(int n) { clicks += n; }
  // Ties the JSON names to members. A component key that is not registered here makes the load
  // fail, as the UnknownField case shows, so a new field needs an entry before data can use it.
  static void Describe(TypeBuilder<Holder>& t) {
    t.Field("count", &Holder::count).Field("speed", &Holder::speed).Field("text", &Holder::text);
    t.Field("flag", &Holder::flag).Field("offset", &Holder::offset).Field("tint", &Holder::tint);
    t.Field("mode", &Holder::mode).Field("list", &Holder::list).Field("other", &Holder::other);
    t.Field("peer", &Holder::peer).Field("spawn", &Holder::spawn).Field("on_click", &Holder::on_click);
    t.Method("Click", &Holder::Click).Method("Add", &Holder::Add);
  }
};
// Notes where its object stands when its creation step runs.
class PoseProbe : public Component {
 public:
  // The start values differ from any pose the tests expect, so a probe whose creation step never
  // ran fails the checks.
  vec3 created_at{-1};
  float created_yaw = -1;
  void OnCreate() override {
    created_at = transform().Position();
    created_yaw = transform().EulerAnglesWorld().y;
  }
};

void RegisterTestTypes(Registry& r) {
  r.AddComponent<Holder>("Holder");
  r.AddComponent<PoseProbe>("PoseProbe");
}

}  // namespace
// A specialisation has to be declared in the namespace of its template, so the unnamed namespace
// is closed before it and opened again after it.
template <>
struct EnumNames<Holder::Mode> {
  static const std::vector<std::string>* Names() {
    // The order must follow the enumerators: "Damage" is at index 1, the value of Mode::Damage.
    // Being static, the list outlives the returned pointer's use.
    static const std::vector<std::string> n{"Normal", "Damage"};
    return &n;
  }
};
namespace {

// A throw-away assets folder.
class AssetsTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run at the same time out of each other's folders.
  AssetsTest() : dir_(fs::temp_directory_path() / ("ps-assets-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // Parameterised test names contain a '/', so this may have to make more than one level. Write
    // creates no folders, so any new subfolder a test needs belongs here.
    fs::create_directories(dir_ / "Prefabs" / "Enemy");
    fs::create_directories(dir_ / "Scenes");
  }
  ~AssetsTest() override { fs::remove_all(dir_); }
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(dir_ / rel) << text;
  }
  // Creates the harness on the first call and returns the same one afterwards, which lets a test
  // write its files first.
  test::Harness& H() {
    if (!h_)
      h_ = std::make_unique<test::Harness>(
          test::HarnessOptions{.assets_dir = dir_.string(), .test_types = RegisterTestTypes});
    return *h_;
  }
  fs::path dir_;
  std::unique_ptr<test::Harness> h_;
};

TEST_F(AssetsTest, FieldsReferencesAndBindings) {
  Write("Prefabs/Coin.json", R"({"components": [{"type": "Holder", "count": 5}]})");
  Write("Prefabs/Dialog.json", R"({
    "name": "Dialog", "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [{"type": "Holder", "count": 3, "speed": 2.5, "text": "hi", "flag": true,
      "offset": [1, 0, -1], "tint": "#ff000080", "mode": "Damage", "list": [1, 2, 3],
      "other": "Line/Icon", "peer": "Line", "spawn": "Prefabs/Coin",
      "on_click": {"target": "Line", "method": "Add", "arg": 4}}],
    "children": [{"name": "Line", "components": [{"type": "Holder"}],
                  "children": [{"name": "Icon"}]}]})");
  Object* d = H().Instantiate("Prefabs/Dialog");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Name(), "Dialog(Clone)");
  auto* c = d->Get<Holder>();
  EXPECT_EQ(c->count, 3);
  EXPECT_FLOAT_EQ(c->speed, 2.5f);
  EXPECT_EQ(c->text, "hi");
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->mode, Holder::Mode::Damage);
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(c->list, (std::vector<int>{1, 2, 3}));
  // Paths in a template start at its own root, here the dialog. A Handle to a component takes the
  // path of the object that carries it, as "peer" does.
  EXPECT_EQ(c->other.Get(), d->Find("Line/Icon"));
  EXPECT_EQ(c->peer.Get(), d->Find("Line")->Get<Holder>());
  EXPECT_NEAR(d->transform().LocalEulerAngles().y, 90, 1e-3);
  // Calls Add(4) on the Holder of "Line", so that object's count of clicks goes from 0 to 4 and
  // the dialog's own stays untouched.
  EXPECT_TRUE(c->on_click.Invoke());
  EXPECT_EQ(c->peer->clicks, 4);
  Object* coin = c->spawn.Instantiate(d);
  ASSERT_NE(coin, nullptr);
  // The file gives no name, so the copy is named after the file.
  EXPECT_EQ(coin->Name(), "Coin(Clone)");
  EXPECT_EQ(coin->Parent(), d);
  EXPECT_EQ(coin->Get<Holder>()->count, 5);
}

TEST_F(AssetsTest, VariantsOverrideTheirBase) {
  Write("Prefabs/Enemy/Mouse.json", R"({"components": [{"type": "Holder", "count": 1, "speed": 3}],
    "children": [{"name": "Body", "children": [{"name": "Mesh", "components": [{"type": "Holder", "count": 9}]}]}]})");
  // Override keys are paths from the variant's root, with "" for the root itself. Components are
  // matched by type and only the listed fields change; add_children appends to what the base has.
  Write("Prefabs/Enemy/MouseL.json", R"({"base": "Prefabs/Enemy/Mouse", "overrides": {
    "": {"scale": [2, 2, 2], "components": {"Holder": {"count": 3}}},
    "Body/Mesh": {"active": false, "components": {"Holder": {"count": 7}}},
    "Body": {"add_children": [{"name": "Hat"}]}}})");
  Object* m = H().Instantiate("Prefabs/Enemy/MouseL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Name(), "MouseL(Clone)");
  EXPECT_EQ(m->Get<Holder>()->count, 3);
  EXPECT_FLOAT_EQ(m->Get<Holder>()->speed, 3);  // kept from the base
  EXPECT_FLOAT_EQ(m->transform().LocalScale().x, 2);
  EXPECT_FALSE(m->Find("Body/Mesh")->ActiveSelf());
  EXPECT_EQ(m->Find("Body/Mesh")->Get<Holder>()->count, 7);
  EXPECT_NE(m->Find("Body/Hat"), nullptr);
  // Instantiated after the variant to show that overrides do not leak into the base: the mesh
  // count is 9 here, not 7.
  Object* base = H().Instantiate("Prefabs/Enemy/Mouse");
  EXPECT_EQ(base->Find("Body/Mesh")->Get<Holder>()->count, 9);
}

TEST_F(AssetsTest, ScenesPlaceTemplatesAndResolveFromTheSceneRoot) {
  Write("Prefabs/Coin.json", R"({"components": [{"type": "Holder", "count": 5}]})");
  Write("Scenes/Test.json", R"({"objects": [
    {"name": "Canvas", "children": [{"name": "Button"}]},
    {"name": "Main", "components": [{"type": "Holder", "other": "Canvas/Button",
      "on_click": {"target": "Canvas2/Coin", "method": "Click"}}]},
    {"name": "Canvas2", "children": [{"template": "Prefabs/Coin", "overrides": {"": {"components": {"Holder": {"count": 6}}}}}]}
  ]})");
  Write("Prefabs/Unused.json", R"({})");
  H().LoadScene("Test");
  Object* main = H().Find("Main");
  ASSERT_NE(main, nullptr);
  // Scene paths start at the scene root, not at the object that holds the reference. The binding
  // on "Main" even names "Canvas2", which comes later in the file, so references cannot be
  // resolved object by object while reading.
  EXPECT_EQ(main->Get<Holder>()->other.Get(), H().Find("Canvas/Button"));
  // A template placed by a scene is found as "Coin", without the "(Clone)" suffix, and the
  // override turns its 5 into 6.
  EXPECT_EQ(H().Find("Canvas2/Coin")->Get<Holder>()->count, 6);
}

struct BadCase {
  // Also becomes the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* json;
  const char* message;  // a part of the error
};
// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class StrictLoadingTest : public AssetsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(StrictLoadingTest, NamesTheFileTheObjectAndTheField) {
  const BadCase& c = GetParam();
  // Every case is saved under the same path, which is what lets VariantOfItself name its own file
  // as its base.
  Write("Prefabs/Bad.json", c.json);
  std::string error;
  Object* o = Assets::Instantiate(H().world(), "Prefabs/Bad", nullptr, &error);
  EXPECT_EQ(o, nullptr);
  EXPECT_NE(error.find("Prefabs/Bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  EXPECT_EQ(H().world().ObjectCount(), 0u);  // nothing half-built is left behind
}

// Messages that begin with "Bad(Clone)/A" check the object path as well: the root under its copy
// name, then the child.
INSTANTIATE_TEST_SUITE_P(
    LoadErrors, StrictLoadingTest,
    ::testing::Values(
        BadCase{"UnknownType", R"({"children": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "Bad(Clone)/A: unknown component type 'Nope'"},
        BadCase{"UnknownField",
                R"({"children": [{"name": "A", "components": [{"type": "Holder", "cnt": 1}]}]})",
                "Bad(Clone)/A: component 'Holder' has no field 'cnt'"},
        BadCase{"UnknownPath", R"({"components": [{"type": "Holder", "other": "Line/Nope"}]})",
                "Holder.other: no object at 'Line/Nope'"},
        BadCase{"WrongType", R"({"components": [{"type": "Holder", "count": "three"}]})",
                "Holder.count: expected a whole number"},
        BadCase{"UnknownMethod",
                R"({"components": [{"type": "Holder", "on_click": {"method": "Nope"}}]})",
                "has a method 'Nope'"},
        BadCase{"UnknownTemplate",
                R"({"components": [{"type": "Holder", "spawn": "Prefabs/Gone"}]})",
                "no template 'Prefabs/Gone'"},
        BadCase{"UnknownKey", R"({"colour": 1})", "unknown key 'colour'"},
        BadCase{"BadEnum", R"({"components": [{"type": "Holder", "mode": "Sleep"}]})",
                "unknown value 'Sleep'"},
        BadCase{"BrokenJson", R"({"name": )", "not valid JSON"},
        BadCase{"VariantOfItself", R"({"base": "Prefabs/Bad"})", "template includes itself"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsTest, ACopyPlacedAtAPositionAndRotationIsThereForItsCreationStep) {
  Write("Prefabs/Coin.json", R"({"position": [9, 9, 9], "rotation": [0, 10, 0],
    "components": [{"type": "PoseProbe"}],
    "children": [{"name": "Shine", "position": [0, 0, 1], "components": [{"type": "PoseProbe"}]}]})");
  World& w = H().world();
  Object* room = w.CreateObject("Room");
  // The parent is moved and turned so that world and local values differ. A pose wrongly taken as
  // local would then miss the expected point.
  room->transform().SetPosition({10, 0, 0});
  room->transform().SetEulerAngles({0, 90, 0});
  struct Case {
    const char* what;
    Object* parent;
  };
  for (const Case& c : {Case{"at the scene root", nullptr}, Case{"under a turned parent", room}}) {
    SCOPED_TRACE(c.what);
    Object* coin = Instantiate("Prefabs/Coin", vec3(1, 2, 3), Euler(vec3(0, 45, 0)), c.parent);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Coin(Clone)");
    EXPECT_EQ(coin->Parent(), c.parent);
    auto* probe = coin->Get<PoseProbe>();
    // If the pose were applied only after creation, the probe would have recorded the file's own
    // 9, 9, 9 and its yaw of 10.
    EXPECT_NEAR(glm::distance(probe->created_at, vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(probe->created_yaw, 45, 1e-3f);
    EXPECT_NEAR(glm::distance(coin->transform().Position(), vec3(1, 2, 3)), 0, 1e-4f);
    // Its children keep their places relative to it: one unit along its turned forward.
    auto* shine = coin->Find("Shine")->Get<PoseProbe>();
    vec3 forward = Euler(vec3(0, 45, 0)) * vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(shine->created_at, vec3(1, 2, 3) + forward), 0, 1e-4f);
  }
  // A template reference field does the same.
  TemplateRef ref{"Prefabs/Coin"};
  Object* coin = ref.Instantiate(vec3(0, 5, 0), Euler(vec3(0, 180, 0)));
  ASSERT_NE(coin, nullptr);
  EXPECT_NEAR(coin->Get<PoseProbe>()->created_at.y, 5, 1e-4f);
}

TEST_F(AssetsTest, MissingAssetIsAnError) {
  std::string error;
  EXPECT_EQ(Assets::Instantiate(H().world(), "Prefabs/Missing", nullptr, &error), nullptr);
  // The error names the file that was looked for, with the extension added to the asset name.
  EXPECT_NE(error.find("Prefabs/Missing.json: no such asset"), std::string::npos);
}

}  // namespace
}  // namespace ps
