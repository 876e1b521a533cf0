// What modules register: mistakes found at registration, and the frame's phases in order.
#include "platform/scene/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/register.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"
#include "support/harness.h"

namespace ps {
namespace {

// One list shared by all the probes below and kept for the life of the process, so a test clears
// it before the steps it wants to check.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Plain : public Component {};
class Stepper : public Component {
 public:
  void OnStart() override { Log().push_back("start"); }
  void OnFrame() override { Log().push_back("frame"); }
  void OnLateFrame() override { Log().push_back("late"); }
  // Waits before it logs, so starting the routine adds nothing to the log; the entry appears only
  // when a frame resumes it.
  Routine Wait() {
    while (true) {
      co_await NextFrame();
      Log().push_back("routine");
    }
  }
};
class InheritsStep : public Stepper {};
class LateOnly : public Component {
 public:
  void OnLateFrame() override {}
};
class Other : public Component {};
class Twice : public Component {
 public:
  Twice() = default;
  explicit Twice(int start) : count(start) {}
  int count = 0;
  void Ping() {}
};
class TwiceDerived : public Twice {
 public:
  static void Describe(TypeBuilder<TwiceDerived>& t) { t.Base<Twice>(); }
};

// A base with a named method; the class registered under several names adds one of its own.
class Counter : public Component {
 public:
  int step = 0;
  int total = 0;
  void Add() { total += step; }
};
class Labelled : public Counter {
 public:
  explicit Labelled(std::string label) : label(std::move(label)) {}
  std::string label;
  void Rename(std::string value) { label = std::move(value); }
  static void Describe(TypeBuilder<Labelled>& t) {
    t.Field("step", &Counter::step)
        .Method("Add", &Counter::Add)
        .Method("Rename", &Labelled::Rename);
  }
};

// Overrides only the input hook, so joining any other phase is a mistake the registry can detect.
class InputProbe : public System {
 public:
  explicit InputProbe(World&) {}
  void Input(World&) override { Log().push_back("input a"); }
};
// A second class with the same hook, so that the name clash and the tie of orders involve two
// different systems. Its own log text shows which one ran first.
class SecondInputProbe : public System {
 public:
  explicit SecondInputProbe(World&) {}
  void Input(World&) override { Log().push_back("input b"); }
};
// Has hooks for physics, animation and the end of the frame. Leaving one of these out of the phase
// list triggers the error for a hook without its phase.
class EveryPhaseProbe : public System {
 public:
  explicit EveryPhaseProbe(World&) {}
  void Physics(World&, float) override { Log().push_back("physics"); }
  void Animate(World&, float) override { Log().push_back("animate"); }
  void EndFrame(World&) override { Log().push_back("end of frame"); }
};

// Registers into a fresh registry and returns the error's message ("" when none).
template <typename F>
std::string ErrorOf(F&& register_into) {
  Registry r;
  // Only RegistryError is turned into text; an exception of another type escapes and fails the
  // test that called this.
  try {
    register_into(r);
  } catch (const RegistryError& e) {
    return e.what();
  }
  return "";
}

TEST(RegistryTest, MistakesAreErrorsThatNameWhatClashes) {
  struct Case {
    const char* what;
    std::function<void(Registry&)> add;
    const char* message;
  };
  const Case cases[] = {
      {"two types of one name",
       [](Registry& r) {
         r.AddComponent<Plain>("Shadow");
         r.AddComponent<Other>("Shadow");
       },
       "two component types are named 'Shadow': ps::(anonymous namespace)::Plain and "
       "ps::(anonymous namespace)::Other"},
      {"one class twice",
       [](Registry& r) {
         r.AddComponent<Plain>("A");
         r.AddComponent<Plain>("B");
       },
       "ps::(anonymous namespace)::Plain is registered twice, as 'A' and as 'B' (a class under "
       "several names binds arguments to each)"},
      {"one class bound and plain",
       [](Registry& r) {
         r.AddComponent<Twice>("A", 1);
         r.AddComponent<Twice>("B");
       },
       "ps::(anonymous namespace)::Twice is registered twice, as 'A' and as 'B' (a class under "
       "several names binds arguments to each)"},
      {"a base under several names",
       [](Registry& r) {
         r.AddComponent<Twice>("A", 1);
         r.AddComponent<Twice>("B", 2);
         r.AddComponent<TwiceDerived>("Derived");
       },
       "'Derived' names ps::(anonymous namespace)::Twice as its base, which stands under "
       "several names"},
      {"two systems of one name",
       [](Registry& r) {
         r.AddSystem<InputProbe>("Probe", {{Phase::Input, 1}});
         r.AddSystem<SecondInputProbe>("Probe", {{Phase::Input, 2}});
       },
       "two systems are named 'Probe': ps::(anonymous namespace)::InputProbe and "
       "ps::(anonymous namespace)::SecondInputProbe"},
      {"a tie of orders",
       [](Registry& r) {
         r.AddSystem<InputProbe>("First", {{Phase::Input, 5}});
         r.AddSystem<SecondInputProbe>("Second", {{Phase::Input, 5}});
       },
       "systems 'First' and 'Second' both run at order 5 in the input phase"},
      {"a phase without its hook",
       [](Registry& r) {
         r.AddSystem<InputProbe>("Probe", {{Phase::Input, 1}, {Phase::Render, 1}});
       },
       "system 'Probe' joins the render phase but has no hook for it"},
      {"a hook without its phase",
       [](Registry& r) {
         r.AddSystem<EveryPhaseProbe>("Probe", {{Phase::Physics, 1}, {Phase::Animate, 1}});
       },
       "system 'Probe' has a hook for the end of frame phase but does not join it"},
      {"a phase of the components",
       [](Registry& r) {
         r.AddSystem<InputProbe>("Probe", {{Phase::Input, 1}, {Phase::Frame, 1}});
       },
       "system 'Probe' names the frame phase, which systems cannot join"},
      {"a field twice in one type",
       [](Registry& r) {
         r.AddComponent<Twice>("Twice").Field("count", &Twice::count).Field("count", &Twice::count);
       },
       "'Twice' names two fields 'count'"},
      {"a named method twice in one type",
       [](Registry& r) {
         r.AddComponent<Twice>("Twice").Method("Ping", &Twice::Ping).Method("Ping", &Twice::Ping);
       },
       "'Twice' names two methods 'Ping'"},
      {"an option twice",
       [](Registry& r) {
         r.AddOption({"--frames", "N", "", nullptr});
         r.AddOption({"--frames", "N", "", nullptr});
       },
       "the option --frames is registered twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.add), c.message) << c.what;
}

// Each name makes the class with its own argument and has its own fields and methods, those
// of a base class included; the class itself has no one type to be found by.
TEST(RegistryTest, OneClassUnderSeveralNamesIsMadeWithTheArgumentOfEach) {
  Registry r;
  r.AddComponent<Labelled>("Left", std::string("left"));
  r.AddComponent<Labelled>("Right", std::string("right"));
  EXPECT_EQ(r.Find<Labelled>(), nullptr);
  for (const char* name : {"Left", "Right"}) {
    const TypeInfo* type = r.Find(name);
    ASSERT_NE(type, nullptr) << name;
    auto made = type->create();
    auto& l = static_cast<Labelled&>(*made);
    EXPECT_EQ(l.label, name == std::string("Left") ? "left" : "right");
    ASSERT_NE(type->FindField("step"), nullptr);
    ASSERT_NE(type->FindMethod("Add"), nullptr);
    l.step = 2;
    EXPECT_TRUE(type->FindMethod("Add")->invoke(l, {}));
    EXPECT_EQ(l.total, 2);
    EXPECT_TRUE(type->FindMethod("Rename")->invoke(l, MethodArg("renamed")));
    EXPECT_EQ(l.label, "renamed");
  }
  EXPECT_NE(r.Find("Left")->FindMethod("Add"), r.Find("Right")->FindMethod("Add"));
}

// The engine's own names leave the game's free: the effect that keeps a shadow on the floor
// is the game's "Shadow", the UI's drop shadow is "UiShadow".
TEST(RegistryTest, TheEngineLeavesTheGamesShadowNameFree) {
  Registry r;
  RegisterPlatform(r);
  ASSERT_NE(r.Find("UiShadow"), nullptr);
  EXPECT_EQ(r.Find("Shadow"), nullptr);
  // Checked by registering as well as by lookup, since a clash would only be reported when the
  // second type is added.
  EXPECT_NO_THROW(r.AddComponent<Plain>("Shadow"));
  EXPECT_NE(test::GameRegistry().Find("UiShadow"), nullptr);
}

class Derived : public Plain {
 public:
  // Adding the type is enough to have this description applied; the tests below never call it
  // themselves.
  static void Describe(TypeBuilder<Derived>& t) { t.Base<Plain>(); }
};

TEST(RegistryTest, ABaseComesBeforeTheTypesDerivedFromIt) {
  // Searches for part of the message, so other wording may surround it. The registry here is fresh
  // and holds no Plain, which is what makes the base unknown.
  EXPECT_NE(ErrorOf([](Registry& r) { r.AddComponent<Derived>("Derived"); })
                .find("'Derived' names ps::(anonymous namespace)::Plain as its base, which is "
                      "not registered yet"),
            std::string::npos);
  Registry r;
  r.AddComponent<Plain>("Plain");
  r.AddComponent<Derived>("Derived");
  // The base is a link to the very TypeInfo registered for Plain, not a description of its own.
  EXPECT_EQ(r.Find<Derived>()->base, r.Find<Plain>());
}

TEST(RegistryTest, OnlyClassesWithAFrameStepAreListedForIt) {
  Registry r;
  r.AddComponent<Plain>("Plain");
  r.AddComponent<Stepper>("Stepper");
  r.AddComponent<InheritsStep>("InheritsStep");
  r.AddComponent<LateOnly>("LateOnly");
  struct Case {
    const TypeInfo* type;
    bool frame, late;
  };
  // What counts is that a hook is overridden, not what it does: LateOnly's late step has an empty
  // body and is still listed.
  const Case cases[] = {{r.Find<Plain>(), false, false},
                        {r.Find<Stepper>(), true, true},
                        {r.Find<InheritsStep>(), true, true},
                        {r.Find<LateOnly>(), false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.type->has_frame_step, c.frame) << c.type->name;
    EXPECT_EQ(c.type->has_late_step, c.late) << c.type->name;
  }
}

TEST(RegistryTest, TheFrameRunsItsPhasesInOrderAndSystemsByTheirOrder) {
  Registry r;
  r.AddComponent<Stepper>("Stepper");
  // Registered out of order: the order given decides.
  r.AddSystem<SecondInputProbe>("B", {{Phase::Input, 20}});
  // Added after "B" but with order 10 against 20, so "input a" must come first in the log.
  r.AddSystem<InputProbe>("A", {{Phase::Input, 10}});
  r.AddSystem<EveryPhaseProbe>("Every",
                               {{Phase::Physics, 10}, {Phase::Animate, 10}, {Phase::EndFrame, 10}});
  World world(r);
  auto* s = world.CreateObject("stepper")->Add<Stepper>();
  // Started before the step, yet its entry is expected only after the component's start and frame
  // hooks.
  s->StartRoutine(s->Wait());
  // Drops whatever earlier tests or the setup above have logged, so the list holds exactly one
  // step.
  Log().clear();
  world.Step();
  // The sequence also fixes where component hooks fall between the systems: start and frame follow
  // physics, the routine resumes before animate, and the late step comes after animate but before
  // the end of the frame.
  EXPECT_EQ(Log(), (std::vector<std::string>{"input a", "input b", "physics", "start", "frame",
                                             "routine", "animate", "late", "end of frame"}));
}

}  // namespace
}  // namespace ps
