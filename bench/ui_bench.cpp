// Layout and hit tests of a canvas of 100 buttons with labels, and its draw list.
#include <benchmark/benchmark.h>

#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps {
namespace {

// The grid's content just fits its 1200 x 700 rectangle: ten cells of 110 with nine gaps of 10
// take 1190 across, and ten rows of 60 with nine gaps take 690 down. The labels stretch over their
// buttons but are no raycast targets, so a hit test has to find the button behind.
Json HundredButtons() {
  Json buttons = Json::array();
  for (int i = 0; i < 100; ++i) {
    buttons.push_back(
        Json{{"name", "Button" + std::to_string(i)},
             {"components", {{{"type", "Rect"}}, {{"type", "Image"}}, {{"type", "Button"}}}},
             {"children",
              {{{"name", "Text"},
                {"components",
                 {{{"type", "Rect"},
                   {"anchor_min", {0, 0}},
                   {"anchor_max", {1, 1}},
                   {"size_delta", {0, 0}}},
                  {{"type", "Text"},
                   {"text", "Stage " + std::to_string(i + 1)},
                   {"font_size", 20},
                   {"alignment", "MiddleCenter"},
                   {"raycast_target", false}},
                  {{"type", "Outline"}}}}}}}});
  }
  return Json{
      {"name", "Canvas"},
      {"components",
       {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"reference_resolution", {1280, 720}}}}},
      {"children",
       {{{"name", "Grid"},
         {"components",
          {{{"type", "Rect"}, {"size_delta", {1200, 700}}},
           {{"type", "GridLayoutGroup"},
            {"cell_size", {110, 60}},
            {"spacing", {10, 10}},
            {"constraint", "FixedColumnCount"},
            {"constraint_count", 10}}}},
         {"children", buttons}}}}};
}

void BM_UiLayoutAndHitTest(benchmark::State& state) {
  test::Harness h;
  h.Build(HundredButtons());
  // One frame runs before the timed loop, so the first-frame work of the new objects is not
  // measured.
  h.Step();
  auto* ui = h.world().GetSystem<UiSystem>();
  int hits = 0;
  for (auto _ : state) {
    ui->Layout();
    // Ten points on a diagonal, from (100, 80) to (1090, 620). The hits are summed only to give
    // the calls a result that has to be computed.
    for (int i = 0; i < 10; ++i) hits += ui->Raycast(vec2(100 + 110 * i, 80 + 60 * i)) != nullptr;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_UiLayoutAndHitTest);

void BM_UiDrawList(benchmark::State& state) {
  test::Harness h;
  h.Build(HundredButtons());
  h.Step();
  UiDrawList list;
  for (auto _ : state) {
    CollectUiDraw(h.world(), list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  // Read after the loop, so it is the list's size as the last pass left it.
  state.counters["quads"] = static_cast<double>(list.quads.size());
}
BENCHMARK(BM_UiDrawList);

}  // namespace
}  // namespace ps
