#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/scene/json.h"
#include "platform/scene/reflect.h"
#include "support/harness.h"

namespace ps {
namespace {

std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

class Recorder : public Component {
 public:
  // The default of -1 matches no frame, so a spawned child does not spawn in turn.
  int spawn_on_frame = -1;  // makes a child Recorder on this frame step
  std::function<void()> after_frame;  // runs after each frame step is recorded
  void OnCreate() override { Events().push_back(Name() + ":create"); }
  void OnStart() override { Events().push_back(Name() + ":start@" + std::to_string(world().FrameCount())); }
  void OnFrame() override {
    Events().push_back(Name() + ":frame@" + std::to_string(world().FrameCount()));
    if (static_cast<int>(world().FrameCount()) == spawn_on_frame) {
      world().CreateObject(Name() + "-child")->Add<Recorder>();
    }
    // Runs last, so the frame is already logged when the hook changes the world or clears itself.
    if (after_frame) after_frame();
  }
  void OnDestroyed() override { Events().push_back(Name() + ":destroyed"); }
  static void Describe(TypeBuilder<Recorder>& t) {
    t.Field("spawn_on_frame", &Recorder::spawn_on_frame);
  }
};

class Early : public Recorder {
 public:
  // Lower order values step first; a plain Recorder, with no order set, falls between Early and
  // Late.
  static void Describe(TypeBuilder<Early>& t) { t.Base<Recorder>().Order(-100); }
};

class Late : public Recorder {
 public:
  static void Describe(TypeBuilder<Late>& t) { t.Base<Recorder>().Order(100); }
};

class Pausable : public Component {
 public:
  std::vector<bool> seen;
  void OnAppPause(bool p) override { seen.push_back(p); }
};

class Named : public Component {
 public:
  std::string log;
  void Ping() { log += "ping;"; }
  // std::to_string gives six decimals, so 0.5 becomes 0.500000 and is cut to 0.50.
  void SetAlpha(float a) { log += "alpha=" + std::to_string(a).substr(0, 4) + ";"; }
  void Count(int n) { log += "count=" + std::to_string(n) + ";"; }
  void Say(const std::string& s) { log += "say=" + s + ";"; }
  static void Describe(TypeBuilder<Named>& t) {
    t.Method("Ping", &Named::Ping)
        .Method("SetAlpha", &Named::SetAlpha)
        .Method("Count", &Named::Count);
    t.Method("Say", &Named::Say);
  }
};

void RegisterTestTypes(Registry& r) {
  // The JSON that builds objects refers to a component by this name.
  r.AddComponent<Recorder>("Recorder");
  r.AddComponent<Early>("Early");
  r.AddComponent<Late>("Late");
  r.AddComponent<Pausable>("Pausable");
  r.AddComponent<Named>("Named");
}

class WorldTest : public ::testing::Test {
 protected:
  // The harness member is built before this runs, so events from its construction are dropped too.
  void SetUp() override { Events().clear(); }
  test::Harness h{{.test_types = RegisterTestTypes}};
};

// Matches anywhere in the entry and keeps the logged order, so a needle can pick out an object, a
// frame or a kind of event.
std::vector<std::string> Filter(const std::string& needle) {
  std::vector<std::string> out;
  for (auto& e : Events())
    if (e.find(needle) != std::string::npos) out.push_back(e);
  return out;
}

TEST_F(WorldTest, ObjectCreatedDuringFrameStartsBeforeItsFirstFrameStep) {
  Object* a = h.world().CreateObject("a");
  a->Add<Recorder>()->spawn_on_frame = 2;
  h.Step(3);
  // The child is made in frame 2's frame step: no frame step in frame 2, start in frame 3
  // before its first frame step.
  EXPECT_EQ(Filter("a-child"),
            (std::vector<std::string>{"a-child:create", "a-child:start@3", "a-child:frame@3"}));
}

TEST_F(WorldTest, ObjectCreatedBeforeTheFirstFrameStepsInIt) {
  Object* a = h.world().CreateObject("a");
  a->Add<Recorder>();
  h.Step(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"a:create", "a:start@1", "a:frame@1"}));
}

TEST_F(WorldTest, FrameStepsFollowExecutionOrderThenCreationOrder) {
  // The tag is passed only for its type, which selects the component to add.
  auto add = [&](const char* name, auto tag) {
    using T = decltype(tag);
    h.world().CreateObject(name)->Add<T>();
  };
  add("late", Late{});
  add("plain1", Recorder{});
  add("early", Early{});
  add("plain2", Recorder{});
  // Gets the start events out of the way, so the list compared below holds frame steps alone.
  h.Step(1);
  Events().clear();
  h.Step(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"early:frame@2", "plain1:frame@2", "plain2:frame@2",
                                                "late:frame@2"}));
}

// A frame step that destroys a later component at once, makes a new one and switches a third
// off and on: the pass skips the destroyed one, the new one waits for the next frame, and the
// one switched back on keeps its place.
TEST_F(WorldTest, ChangesDuringTheFrameStepsKeepTheirOrder) {
  Recorder* a = h.world().CreateObject("a")->Add<Recorder>();
  Object* b = h.world().CreateObject("b");
  b->Add<Recorder>();
  Recorder* c = h.world().CreateObject("c")->Add<Recorder>();
  h.world().CreateObject("d")->Add<Early>();
  h.Step(1);
  // Fires in frame 2, after d has stepped: e has d's early order, yet its first step comes in
  // frame 3, where it runs before a.
  a->after_frame = [&] {
    h.world().DestroyNow(b);
    h.world().CreateObject("e")->Add<Early>();
    c->SetEnabled(false);
    c->SetEnabled(true);
    // Makes the hook run once. It stays the last statement because it discards the lambda being
    // executed.
    a->after_frame = nullptr;
  };
  Events().clear();
  h.Step(2);
  EXPECT_EQ(Filter("frame"),
            (std::vector<std::string>{"d:frame@2", "a:frame@2", "c:frame@2", "d:frame@3",
                                      "e:frame@3", "a:frame@3", "c:frame@3"}));
  EXPECT_EQ(Filter("b:"), (std::vector<std::string>{"b:destroyed"}));
}

TEST_F(WorldTest, InactiveObjectRunsCreationWhenActivated) {
  Object* o = h.Build(Json::parse(R"({"name": "x", "active": false,
      "components": [{"type": "Recorder"}]})"));
  h.Step(2);
  EXPECT_TRUE(Events().empty());
  // Creation was held back until here; two frames have passed, so the start and the first frame
  // step both fall in frame 3.
  o->SetActive(true);
  h.Step(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"x:create", "x:start@3", "x:frame@3"}));
}

TEST_F(WorldTest, DisabledComponentGetsNoFrameStep) {
  Object* o = h.world().CreateObject("x");
  auto* r = o->Add<Recorder>();
  r->SetEnabled(false);
  h.Step(2);
  // Creation ran when the component was added, before it was disabled; the start is held back
  // along with the frame steps.
  EXPECT_EQ(Events(), (std::vector<std::string>{"x:create"}));
  r->SetEnabled(true);
  h.Step(1);
  EXPECT_EQ(Filter("frame").size(), 1u);
}

TEST_F(WorldTest, DestroyIsDeferredAndHandlesEmptyAtOnce) {
  Object* parent = h.world().CreateObject("p");
  Object* child = h.world().CreateObject("c", parent);
  child->Add<Recorder>();
  Handle<Object> hp(parent), hc(child);
  Handle<Recorder> hr(child->Get<Recorder>());
  h.Step(1);
  // The request covers the child as well: handles to both objects and to the child's component
  // turn empty now, while OnDestroyed waits for the next step.
  h.world().Destroy(parent);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hr);
  EXPECT_EQ(h.world().FindByName("p"), nullptr);
  EXPECT_EQ(Filter("destroyed").size(), 0u);  // still in memory until the frame ends
  h.Step(1);
  EXPECT_EQ(Filter("destroyed").size(), 1u);
  EXPECT_EQ(Filter("frame@2").size(), 0u);  // no further frame step
  EXPECT_EQ(h.world().ObjectCount(), 0u);
}

// Destroyed after a delay in game time, at the end of the same frame in which a routine's
// wait of that length ends.
class DelayProbe : public Component {
 public:
  std::uint64_t wait_ended = 0;
  Routine Wait(double seconds) {
    co_await WaitSeconds(seconds);
    wait_ended = world().FrameCount();
  }
};

TEST_F(WorldTest, DestroyAfterADelayWaitsInGameTime) {
  struct Case {
    const char* what;
    double seconds;
    float time_scale;
    int alive_frames;  // frames after the request at whose end it still stands
  };
  // At 60 steps a second, 0.5 s of game time ends on step 30, so the object still stands after 29;
  // at half speed that doubles to step 60. With -1 the handle must be empty right after the
  // request.
  const Case cases[] = {
      {"half a second at 60 Hz", 0.5, 1, 29},
      {"half a second at half speed", 0.5, 0.5f, 59},
      {"no delay: as a plain destroy", 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Harness run{{.test_types = RegisterTestTypes}};
    Object* o = run.world().CreateObject("Particle");
    Handle<Object> handle(o);
    run.Step(1);
    World::SetTimeScale(c.time_scale);
    run.world().Destroy(o, c.seconds);
    EXPECT_EQ(static_cast<bool>(handle), c.alive_frames >= 0);
    for (int i = 0; i < c.alive_frames; ++i) {
      run.Step(1);
      ASSERT_TRUE(handle) << "gone after " << i + 1 << " frames";
    }
    run.Step(1);
    EXPECT_FALSE(handle);
    // The scale is not tied to one world, so it is restored before the next case.
    World::SetTimeScale(1);
  }
}

TEST_F(WorldTest, DestroyAfterADelayEndsWithTheMatchingWaitAndStandsStillWhenPaused) {
  Object* o = h.world().CreateObject("Effect");
  Handle<Object> handle(o);
  // The wait's owner lives on: the routine of a destroyed object would end with it.
  auto* waiter = h.world().CreateObject("Waiter")->Add<DelayProbe>();
  waiter->StartRoutine(waiter->Wait(0.5));
  h.world().Destroy(o, 0.5);
  World::SetTimeScale(0);
  h.Step(100);
  EXPECT_TRUE(handle) << "no game time passes at time scale 0";
  World::SetTimeScale(1);
  std::uint64_t gone = 0;
  // The frame limit ends the loop if the object never goes away; gone then stays 0 and the check
  // below fails.
  while (handle && h.world().FrameCount() < 1000) {
    h.Step(1);
    if (!handle) gone = h.world().FrameCount();
  }
  // The 100 paused steps still count as frames.
  EXPECT_GT(gone, 100u);
  EXPECT_EQ(gone, waiter->wait_ended);
  // A second request on a destroyed object does nothing.
  h.world().Destroy(handle.Get(), 1);
  h.Step(100);
}

TEST_F(WorldTest, PathLookupsAndCloneNames) {
  Object* root = h.Build(Json::parse(R"({"name": "Canvas", "children": [
      {"name": "Line", "children": [{"name": "Icon", "children": [{"name": "Text"}]}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Inner"}]}]})"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Find("Line/Icon/Text")->Path(), "Canvas/Line/Icon/Text");
  EXPECT_EQ(h.world().FindByPath("Canvas/Line/Icon")->Name(), "Icon");
  EXPECT_EQ(h.world().FindByPath("Canvas/Hidden/Inner")->Name(), "Inner");  // paths find inactive
  // Inner is active itself; its inactive parent is what hides it from the search by name.
  EXPECT_EQ(h.world().FindByName("Inner"), nullptr);                        // names do not
  EXPECT_EQ(root->Find("Line/Nope"), nullptr);
  // A .. segment steps up, here from Icon to Line.
  EXPECT_EQ(root->Find("Line/Icon/..")->Name(), "Line");
  EXPECT_EQ(root->Child(1)->Name(), "Hidden");
  EXPECT_EQ(root->LastChild()->Name(), "Hidden");
}

// FindOnObject: a path finds inactive objects, a name only active ones; whatever is missing is
// one log line naming who asked and what it looked for.
struct LookupCase {
  const char* name;
  const char* query;
  const char* found;   // the path of the object whose component comes back, or nullptr
  const char* logged;  // a part of the one logged line, or nullptr for none
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class FindOnObjectTest : public WorldTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FindOnObjectTest, FindsOrLogsOnce) {
  const LookupCase& c = GetParam();
  ASSERT_NE(h.Build(Json::parse(R"({"name": "Canvas", "children": [
      {"name": "Line", "children": [{"name": "Icon", "components": [{"type": "Named"}]}]},
      {"name": "Hidden", "active": false, "children": [
        {"name": "Inner", "components": [{"type": "Named"}]}]}]})")),
            nullptr);
  std::vector<std::string> lines;
  LogSink old = SetLogSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
  Named* n = FindOnObject<Named>(c.query, "Asker");
  SetLogSink(old);
  if (c.found) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->object().Path(), c.found);
  } else {
    EXPECT_EQ(n, nullptr);
  }
  if (!c.logged) {
    EXPECT_TRUE(lines.empty()) << lines.front();
  } else {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Asker: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, FindOnObjectTest,
    ::testing::Values(
        LookupCase{"ByName", "Icon", "Canvas/Line/Icon", nullptr},
        LookupCase{"ByPath", "Canvas/Line/Icon", "Canvas/Line/Icon", nullptr},
        LookupCase{"InactiveByPath", "Canvas/Hidden/Inner", "Canvas/Hidden/Inner", nullptr},
        LookupCase{"InactiveByName", "Inner", nullptr, "no object 'Inner'"},
        LookupCase{"MissingObject", "Canvas/Line/Nope", nullptr, "no object 'Canvas/Line/Nope'"},
        LookupCase{"MissingComponent", "Canvas/Line", nullptr,
                   "'Canvas/Line' has no ps::(anonymous namespace)::Named"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, ComponentLookupOnParent) {
  Object* p = h.world().CreateObject("p");
  auto* r = p->Add<Recorder>();
  Object* c = h.world().CreateObject("c", p);
  EXPECT_EQ(c->Get<Recorder>(), nullptr);
  EXPECT_EQ(c->GetInParent<Recorder>(), r);
  // The search in children includes the object itself, as r sits on p.
  EXPECT_EQ(p->GetInChildren<Recorder>(), r);
}

TEST_F(WorldTest, AppPauseAndResumeReachComponents) {
  auto* p = h.world().CreateObject("p")->Add<Pausable>();
  h.Step(1);
  h.Pause(true);
  h.Pause(true);
  h.Pause(false);
  // The repeated pause reaches the component once: only changes are passed on.
  EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

TEST_F(WorldTest, NamedMethods) {
  Object* o = h.world().CreateObject("o");
  auto* n = o->Add<Named>();
  EXPECT_TRUE(o->SendMessage("Ping"));
  EXPECT_TRUE(o->SendMessage("SetAlpha", 0.5f));
  EXPECT_TRUE(o->SendMessage("Count", 3));
  EXPECT_TRUE(o->SendMessage("Say", std::string("hi")));
  EXPECT_FALSE(o->SendMessage("Nope"));               // unknown: an error, not a crash
  EXPECT_FALSE(n->Call("Say", MethodArg(2.0f)));      // wrong argument
  // The refused call left no trace in the log.
  EXPECT_EQ(n->log, "ping;alpha=0.50;count=3;say=hi;");
}

TEST_F(WorldTest, TimeScaleAndClampedDelta) {
  h.world().Step(5.0);  // a hitch
  // The 5 s step is cut to 0.1 s; below, 0.02 s at scale 0.5 gives 0.01 s.
  EXPECT_FLOAT_EQ(h.world().DeltaTime(), 0.1f);
  World::SetTimeScale(0.5f);
  h.world().Step(0.02);
  EXPECT_FLOAT_EQ(h.world().DeltaTime(), 0.01f);
  World::SetTimeScale(0);
  double t = h.world().Time();
  h.Step(10);
  // Exact equality holds because a scale of 0 adds nothing.
  EXPECT_EQ(h.world().Time(), t);
}

TEST_F(WorldTest, SceneLoadTakesEffectAtTheEndOfTheFrame) {
  h.world().CreateObject("old");
  h.world().LoadScene("Velquin");
  // The request alone leaves the current scene standing; the step below replaces it.
  EXPECT_NE(h.world().FindByName("old"), nullptr);
  h.Step(1);
  EXPECT_EQ(h.world().FindByName("old"), nullptr);
  EXPECT_EQ(h.world().SceneName(), "Velquin");
}

}  // namespace
}  // namespace ps
