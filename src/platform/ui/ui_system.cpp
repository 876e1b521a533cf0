// Layout of the canvases, pointer dispatch and the draw list.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

Affine Translate(const vec2& p) {
  Affine m(1);
  // Matrices are column-major, so the third column holds the translation.
  m[2] = glm::vec3(p, 1);
  return m;
}

vec2 Apply(const Affine& m, const vec2& p) { return vec2(m * glm::vec3(p, 1)); }

template <typename I>
bool Takes(Component& c) {
  // The handler interfaces do not derive from Component, so only a dynamic cast can get from one
  // to the other.
  auto* h = dynamic_cast<I*>(&c);
  if (!h || !c.IsActiveAndEnabled()) return false;
  if constexpr (std::is_same_v<I, PointerHandler>) return h->AcceptsPointer();
  return true;
}

// The first object from `from` up through its parents with a handler of that kind.
template <typename I>
Object* FindTarget(Object* from) {
  for (Object* o = from; o; o = o->Parent())
    for (auto& c : o->Components())
      if (!c->IsDestroyed() && Takes<I>(*c)) return o;
  return nullptr;
}

// Calls every handler of that kind on the object; a handler may destroy the others.
template <typename I, typename F>
void Send(Object* o, F&& f) {
  if (!o) return;
  // The list is complete before the first call, so a handler may change the object's components
  // without upsetting the loop. Whether a component takes the event is also settled here: one
  // disabled by an earlier handler is still called.
  std::vector<Handle<Component>> list;
  for (auto& c : o->Components())
    if (!c->IsDestroyed() && Takes<I>(*c)) list.emplace_back(c.get());
  for (auto& h : list)
    if (Component* c = h.Get()) f(*dynamic_cast<I*>(c));
}

// Where an object stands in the scene's tree: its root's index, then the sibling index of
// each object down to it. Sorting by it gives the tree's depth-first order.
std::vector<int> TreePlace(const Object& o) {
  std::vector<int> place;
  // Collected from the object upwards, then reversed. The second child of the first root gets {0,
  // 1}, which sorts after {0} and before {1}.
  for (const Object* p = &o; p; p = p->Parent()) place.push_back(p->SiblingIndex());
  std::reverse(place.begin(), place.end());
  return place;
}

// Boxes that do not meet give a min above the max: 0 to 10 and 20 to 30 become 20 to 10, and Hit
// then rejects every point.
UiClip Intersect(const UiClip& a, const UiClip& b) {
  return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// A component as T by its registered type chain (`want` is T's registration), which is much
// cheaper than a dynamic cast on every component of every node each frame; a type the world
// does not know falls back to the cast.
template <typename T>
T* As(Component* c, const TypeInfo* want) {
  const TypeInfo* t = c->Type();
  if (!t || !want) return dynamic_cast<T*>(c);
  return t->IsA(want) ? static_cast<T*>(c) : nullptr;
}

// The UI components of one object, found in one pass.
struct NodeParts {
  Rect* rect = nullptr;
  Slider* slider = nullptr;
  GridLayoutGroup* grid = nullptr;
  ScrollRect* scroll = nullptr;
};

// A component counts as the first kind it matches, and of each kind but graphics and meshes the
// first one found wins. A rectangle counts even when disabled, since the layout needs it; the
// others must be enabled. Callers that do not need the graphics or meshes pass null.
NodeParts PartsOf(const Object& o, const UiSystem::PartTypes& types,
                  std::vector<Graphic*>* graphics, std::vector<MeshRenderer*>* meshes = nullptr) {
  NodeParts p;
  for (auto& up : o.Components()) {
    Component* c = up.get();
    if (c->IsDestroyed()) continue;
    if (auto* g = As<Graphic>(c, types.graphic)) {
      if (graphics && c->Enabled()) graphics->push_back(g);
    } else if (auto* m = As<MeshRenderer>(c, types.mesh)) {
      if (meshes && c->Enabled()) meshes->push_back(m);
    } else if (auto* r = As<Rect>(c, types.rect)) {
      if (!p.rect) p.rect = r;
    } else if (auto* s = As<ScrollRect>(c, types.scroll)) {
      if (!p.scroll && s->Enabled()) p.scroll = s;
    } else if (auto* sl = As<Slider>(c, types.slider)) {
      if (!p.slider && sl->Enabled()) p.slider = sl;
    } else if (auto* gr = As<GridLayoutGroup>(c, types.grid)) {
      if (!p.grid && gr->Enabled()) p.grid = gr;
    }
  }
  return p;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
  const Registry& r = world.GetRegistry();
  // Filled by position, so the order must match the fields of PartTypes.
  part_types_ = {r.Find<Graphic>(),    r.Find<MeshRenderer>(), r.Find<Rect>(),
                 r.Find<ScrollRect>(), r.Find<Slider>(),       r.Find<GridLayoutGroup>()};
  // The callback captures nothing and looks the system up in the world it is given, so it holds no
  // pointer to this object.
  SetUiDrawSource([](World& w, UiDrawList& out) {
    if (auto* ui = w.GetSystem<UiSystem>()) ui->BuildDrawList(out);
  });
}

UiSystem::~UiSystem() = default;

void UiSystem::Input(World& w) {
  Layout();
  const InputState& in = w.Input();
  const PointerState& p = in.pointer;
  if (p.pressed || p.released || track_.active) Dispatch(p);
  if (in.wheel != 0) Wheel(p.position, in.wheel);
  Type(in);
}

void UiSystem::Animate(World&, float dt) {
  // Works on a copy, because a Layout run during a step would clear scrolls_ under the loop.
  auto list = scrolls_;
  for (auto& h : list)
    if (ScrollRect* s = h.Get(); s && s->IsActiveAndEnabled()) s->Animate(dt);
}

void UiSystem::Layout() {
  elements_.clear();
  clips_.clear();
  scrolls_.clear();
  models_.clear();
  canvases_.clear();
  model_root_ = 0;
  // The outermost live canvases (one inside another is laid out as part of it), in the
  // order of the scene's tree, then by sorting order.
  std::vector<std::pair<std::vector<int>, Canvas*>> found;
  for (Canvas* c : live_canvases_) {
    if (c->IsDestroyed()) continue;
    bool nested = false;
    for (Object* p = c->object().Parent(); p && !nested; p = p->Parent())
      if (Canvas* outer = p->Get<Canvas>(); outer && outer->Enabled()) nested = true;
    if (!nested) found.emplace_back(TreePlace(c->object()), c);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Canvas*> canvases;
  for (auto& [place, c] : found) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sorting_order < b->sorting_order; });
  for (Canvas* c : canvases) {
    canvases_.emplace_back(c);
    fit_ = {};
    canvas_from_world_ = glm::inverse(c->transform().WorldMatrix());
    float f = c->ScaleFactor();
    vec2 size = c->Size();
    if (Rect* r = c->object().Get<Rect>()) {
      r->min_ = vec2(0);
      r->max_ = size;
      r->to_canvas_ = Affine(1);
      r->canvas_ = Handle<Canvas>(c);
    }
    for (Object* ch : c->object().Children()) LayOutNode(*ch, vec2(0), size, Affine(1), *c, f, -1);
  }
}

void UiSystem::LayOutNode(Object& o, const vec2& pmin, const vec2& pmax, const Affine& parent,
                          Canvas& canvas, float scale, int clip) {
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  Transform& tr = o.transform();
  const vec3 lp = tr.LocalPosition();
  vec2 rmin, rmax, pos;
  graphics_.clear();
  meshes_.clear();
  const NodeParts parts = PartsOf(o, part_types_, &graphics_, &meshes_);
  Rect* r = parts.rect;
  if (r) {
    vec2 psize = pmax - pmin;
    vec2 amin = pmin + psize * r->anchor_min, amax = pmin + psize * r->anchor_max;
    vec2 size = amax - amin + r->size_delta;
    vec2 ref = amin + (amax - amin) * r->pivot;
    // A local position moved from outside (a tween) becomes the anchored position.
    if (r->has_written_ && vec2(lp) != r->written_) r->anchored_position = vec2(lp) - ref;
    pos = ref + r->anchored_position;
    if (vec2(lp) != pos) tr.SetLocalPosition(vec3(pos, lp.z));
    r->written_ = pos;
    r->has_written_ = true;
    r->laid_anchored_ = r->anchored_position;
    rmin = -size * r->pivot;
    rmax = size * (vec2(1) - r->pivot);
    r->fit_scale_ = 1;
    if (r->fit) {
      // The largest share of its size that keeps every side within the margin.
      const vec2 lo = pmin + r->fit_margin, hi = pmax - r->fit_margin;
      float k = 1;
      for (int a = 0; a < 2; ++a) {
        if (rmax[a] > 0) k = std::min(k, (hi[a] - pos[a]) / rmax[a]);
        if (rmin[a] < 0) k = std::min(k, (lo[a] - pos[a]) / rmin[a]);
      }
      r->fit_scale_ = std::clamp(k, 0.05f, 1.0f);
    }
  } else {
    // Without a rectangle an object spans its parent's.
    pos = vec2(lp);
    rmin = pmin - pos;
    rmax = pmax - pos;
  }
  Affine m = parent * Translate(pos);
  const quat& q = tr.LocalRotation();
  if (q != kIdentity) {
    float z = EulerAngles(q).z * kDeg2Rad, c = std::cos(z), s = std::sin(z);
    Affine rot(1);
    rot[0] = glm::vec3(c, s, 0);
    rot[1] = glm::vec3(-s, c, 0);
    m = m * rot;
  }
  const vec3& sc = tr.LocalScale();
  if (sc.x != 1 || sc.y != 1) {
    Affine sm(1);
    sm[0][0] = sc.x;
    sm[1][1] = sc.y;
    m = m * sm;
  }
  const Fit saved_fit = fit_;
  if (r && r->fit_scale_ != 1) {
    const float k = r->fit_scale_;
    Affine sm(1);
    sm[0][0] = sm[1][1] = k;
    m = m * sm;
    // Models below follow: about the pivot, from where the transforms put it to where the
    // layout does.
    const vec3 placed = vec3(canvas_from_world_ * vec4(tr.Position(), 1));
    const vec3 laid(vec2(m[2]), placed.z);
    const mat4 linear = mat4(glm::mat3(fit_.move));
    fit_.move = glm::translate(mat4(1), laid) * linear * glm::scale(mat4(1), vec3(k)) *
                glm::translate(mat4(1), -placed);
    fit_.scale *= k;
  }
  if (r) {
    r->min_ = rmin;
    r->max_ = rmax;
    r->to_canvas_ = m;
    r->canvas_ = Handle<Canvas>(&canvas);
  }
  const float screen_h = static_cast<float>(world_.ScreenHeight());
  for (Graphic* g : graphics_) {
    Affine inv = std::abs(glm::determinant(m)) < 1e-12f ? Affine(0) : glm::inverse(m);
    elements_.push_back(
        {Handle<Graphic>(g), m, inv, rmin, rmax, scale, scale * fit_.scale, screen_h, clip});
  }
  // Meshes under the UI are models drawn in its order. The meshes of one model (the tree
  // below a rectangle, without rectangles of its own) are drawn together while nothing of
  // the UI comes between them.
  const std::uint64_t saved_root = model_root_;
  if (r)
    model_root_ = 0;
  else if (!model_root_)
    model_root_ = o.Serial();
  if (!meshes_.empty()) {
    const std::uint64_t root = model_root_ ? model_root_ : o.Serial();
    if (models_.empty() || models_.back().root != root ||
        models_.back().first_element != elements_.size())
      models_.push_back(
          {root, Handle<Canvas>(&canvas), elements_.size(), clip, scale, {}, fit_.move});
    for (MeshRenderer* mr : meshes_) models_.back().meshes.emplace_back(mr);
  }
  if (parts.slider) parts.slider->UpdateFill();
  if (parts.grid) parts.grid->Arrange(rmax - rmin);
  int child_clip = clip;
  ScrollRect* own = parts.scroll;
  if (own) scrolls_.emplace_back(own);
  ScrollRect* up = o.Parent() && r ? PartsOf(*o.Parent(), part_types_, nullptr).scroll : nullptr;
  bool clips = (own && own->clip_content && !own->viewport) ||
               (up && up->clip_content && up->viewport.Get() == r);
  if (clips) {
    vec2 lo(1e30f), hi(-1e30f);
    for (vec2 p : {rmin, rmax, vec2(rmin.x, rmax.y), vec2(rmax.x, rmin.y)}) {
      vec2 cp = Apply(m, p);
      vec2 sp(cp.x * scale, screen_h - cp.y * scale);
      lo = glm::min(lo, sp);
      hi = glm::max(hi, sp);
    }
    UiClip box{lo, hi};
    if (clip >= 0) box = Intersect(box, clips_[static_cast<size_t>(clip)]);
    clips_.push_back(box);
    child_clip = static_cast<int>(clips_.size()) - 1;
  }
  for (Object* ch : o.Children()) LayOutNode(*ch, rmin, rmax, m, canvas, scale, child_clip);
  model_root_ = saved_root;
  fit_ = saved_fit;
}

bool UiSystem::Hit(const Element& e, const vec2& screen) const {
  if (e.clip >= 0) {
    const UiClip& c = clips_[static_cast<size_t>(e.clip)];
    if (screen.x < c.min.x || screen.x > c.max.x || screen.y < c.min.y || screen.y > c.max.y)
      return false;
  }
  if (e.from_canvas == Affine(0)) return false;  // scaled to nothing
  // Undoes the mapping used for drawing: at scale 2 and height 600, the screen point (100, 500) is
  // (50, 50) on the canvas.
  vec2 cp(screen.x / e.scale, (e.screen_h - screen.y) / e.scale);
  vec2 l = Apply(e.from_canvas, cp);
  return l.x >= e.min.x && l.x <= e.max.x && l.y >= e.min.y && l.y <= e.max.y;
}

Object* UiSystem::Raycast(const vec2& screen) {
  // Backwards, because what is drawn last lies on top.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    Graphic* g = it->graphic.Get();
    if (g && g->raycast_target && g->IsActiveAndEnabled() && Hit(*it, screen)) return &g->object();
  }
  return nullptr;
}

// Runs the phases in a fixed order: press, start of a drag, drag, release. A press and a release
// in the same frame are both handled in one call. The state between frames is in track_, which
// keeps handles since handlers may destroy objects.
Object* UiSystem::Dispatch(const PointerState& p) {
  Object* clicked = nullptr;
  PointerEvent ev;
  ev.position = p.position;
  ev.delta = p.delta;
  if (p.pressed) {
    Object* hit = Raycast(p.position);
    track_ = {};
    track_.active = true;
    track_.click = true;
    track_.press = p.position;
    track_.hit = Handle<Object>(hit);
    Object* pt = FindTarget<PointerHandler>(hit);
    track_.press_target = Handle<Object>(pt);
    track_.drag_target = Handle<Object>(FindTarget<DragHandler>(hit));
    InputField* field = pt ? pt->Get<InputField>() : nullptr;
    // A press anywhere but on the focused field, even on nothing, ends its edit before the new
    // target hears of the press.
    if (focused_ && focused_.Get() != field) SetFocus(nullptr);
    ev.press_position = p.position;
    ev.hit = track_.hit;
    Send<PointerHandler>(pt, [&](PointerHandler& h) { h.OnPointerDown(ev); });
  }
  if (!track_.active) return nullptr;
  ev.press_position = track_.press;
  ev.hit = track_.hit;
  // The distance is measured from the press, not per frame: a move of (6, 8) has length 10 and
  // just starts a drag. When one object takes both press and drag, as a slider does, the press
  // stays alive.
  if (!track_.dragging && track_.drag_target &&
      glm::length(p.position - track_.press) >= kDragThreshold) {
    track_.dragging = true;
    Send<DragHandler>(track_.drag_target.Get(), [&](DragHandler& h) { h.OnBeginDrag(ev); });
    // A drag taken by another object ends the press without a click.
    if (track_.press_target.Get() != track_.drag_target.Get()) {
      Send<PointerHandler>(track_.press_target.Get(),
                           [&](PointerHandler& h) { h.OnPointerUp(ev); });
      track_.press_target.Reset();
      track_.click = false;
    }
  }
  // A held but still pointer sends no drag. In the frame a drag begins, OnDrag can follow
  // OnBeginDrag at once.
  if (track_.dragging && (p.delta != vec2(0) || p.pressed))
    Send<DragHandler>(track_.drag_target.Get(), [&](DragHandler& h) { h.OnDrag(ev); });
  if (p.released) {
    Object* over = Raycast(p.position);
    Object* pt = track_.press_target.Get();
    Send<PointerHandler>(pt, [&](PointerHandler& h) { h.OnPointerUp(ev); });
    // The release may be over another graphic of the same button, as long as the climb from there
    // ends at the pressed object. IsDestroyed is checked because OnPointerUp has just run and may
    // have destroyed it.
    if (pt && track_.click && FindTarget<PointerHandler>(over) == pt && !pt->IsDestroyed()) {
      clicked = pt;
      Send<PointerHandler>(pt, [&](PointerHandler& h) { h.OnPointerClick(ev); });
    }
    if (track_.dragging)
      Send<DragHandler>(track_.drag_target.Get(), [&](DragHandler& h) { h.OnEndDrag(ev); });
    track_ = {};
  }
  return clicked;
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  Layout();
  out.clips = clips_;
  for (auto& c : canvases_)
    if (Canvas* canvas = c.Get()) out.roots.push_back(&canvas->object());
  std::vector<LocalQuad> quads, outline;
  std::vector<vec2> offsets;
  size_t next_model = 0;
  for (size_t ei = 0; ei <= elements_.size(); ++ei) {
    for (; next_model < models_.size() && models_[next_model].first_element <= ei; ++next_model)
      AddModel(models_[next_model], out);
    if (ei == elements_.size()) break;
    const Element& e = elements_[ei];
    Graphic* g = e.graphic.Get();
    if (!g || !g->IsActiveAndEnabled()) continue;
    quads.clear();
    g->Populate(e.min, e.max, e.raster, quads);
    if (quads.empty()) continue;
    auto emit = [&](const LocalQuad& q, const vec2& off, const Color& color) {
      if (color.a <= 0) return;
      UiQuad u;
      const vec2 corners[4] = {vec2(q.min.x, q.max.y), q.max, vec2(q.max.x, q.min.y), q.min};
      const vec2 uvs[4] = {q.uv_min, vec2(q.uv_max.x, q.uv_min.y), q.uv_max,
                           vec2(q.uv_min.x, q.uv_max.y)};
      for (int k = 0; k < 4; ++k) {
        vec2 cp = Apply(e.to_canvas, corners[k] + off);
        u.pos[k] = vec2(cp.x * e.scale, e.screen_h - cp.y * e.scale);
        u.uv[k] = uvs[k];
      }
      u.color = color;
      u.texture = q.texture;
      u.clip = e.clip;
      out.quads.push_back(u);
    };
    for (UiShadow* s : g->object().GetAll<UiShadow>()) {
      if (!s->Enabled()) continue;
      if (dynamic_cast<Outline*>(s)) {
        outline.clear();
        if (g->PopulateOutline(e.min, e.max, e.raster, outline)) {
          for (const LocalQuad& q : outline) {
            Color c = s->effect_color;
            c.a *= q.color.a;
            emit(q, vec2(0), c);
          }
          continue;
        }
      }
      offsets.clear();
      s->Offsets(offsets);
      for (const vec2& off : offsets)
        for (const LocalQuad& q : quads) {
          Color c = s->effect_color;
          c.a *= q.color.a;
          emit(q, off, c);
        }
    }
    for (const LocalQuad& q : quads) emit(q, vec2(0), q.color);
  }
}

void UiSystem::AddModel(const ModelSlot& slot, UiDrawList& out) {
  Canvas* canvas = slot.canvas.Get();
  if (!canvas) return;
  UiModel model;
  model.first_quad = out.quads.size();
  model.clip = slot.clip;
  model.scale = slot.scale;
  if (Camera* cam = canvas->GetCamera()) model.to_world = cam->transform().Rotation();
  const mat4 from_world = slot.fit * glm::inverse(canvas->transform().WorldMatrix());
  // What it may cover on the screen: a mesh wholly outside (an item scrolled out of its
  // page) is left out, so that a software renderer spends nothing on its triangles.
  UiClip visible{vec2(0), vec2(static_cast<float>(world_.ScreenWidth()),
                               static_cast<float>(world_.ScreenHeight()))};
  if (slot.clip >= 0) visible = Intersect(visible, clips_[static_cast<size_t>(slot.clip)]);
  const float screen_h = static_cast<float>(world_.ScreenHeight());
  for (const Handle<MeshRenderer>& h : slot.meshes) {
    MeshRenderer* r = h.Get();
    const Material* m = r ? r->DrawMaterial() : nullptr;
    if (!m || r->mesh == MeshKind::None) continue;
    const mat4 placed = from_world * r->transform().WorldMatrix();
    vec2 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
      // Every primitive lies within half a unit across and one unit up and down its centre.
      vec3 p((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 0.5f : -0.5f);
      vec3 c = vec3(placed * vec4(p, 1));
      vec2 screen(c.x * slot.scale, screen_h - c.y * slot.scale);
      lo = glm::min(lo, screen);
      hi = glm::max(hi, screen);
    }
    if (hi.x < visible.min.x || lo.x > visible.max.x || hi.y < visible.min.y ||
        lo.y > visible.max.y)
      continue;
    model.meshes.push_back({r->mesh, m, placed});
  }
  if (!model.meshes.empty()) out.models.push_back(std::move(model));
}

void UiSystem::Wheel(const vec2& screen, int notches) {
  Object* hit = Raycast(screen);
  PointerEvent ev;
  ev.position = ev.press_position = screen;
  ev.hit = Handle<Object>(hit);
  ev.wheel = notches;
  Send<ScrollHandler>(FindTarget<ScrollHandler>(hit), [&](ScrollHandler& h) { h.OnScroll(ev); });
}

vec2 UiSystem::PlacedGraphic::ToScreen(const vec2& local) const {
  const vec2 cp = Apply(to_canvas, local);
  return {cp.x * scale, screen_h - cp.y * scale};
}

std::vector<UiSystem::PlacedGraphic> UiSystem::PlacedGraphics() const {
  std::vector<PlacedGraphic> out;
  for (const Element& e : elements_)
    out.push_back(
        {e.graphic.Get(), e.to_canvas, e.min, e.max, e.scale, e.raster, e.clip, e.screen_h});
  return out;
}

std::vector<UiSystem::PlacedModel> UiSystem::PlacedModels() const {
  std::vector<PlacedModel> out;
  for (const ModelSlot& m : models_) {
    Canvas* canvas = m.canvas.Get();
    if (!canvas) continue;
    out.push_back({m.first_element, m.clip, m.scale,
                   m.fit * glm::inverse(canvas->transform().WorldMatrix()), m.meshes});
  }
  return out;
}

void UiSystem::SetFocus(InputField* field) {
  InputField* old = focused_.Get();
  if (old == field) return;
  focused_ = Handle<InputField>(field);
  if (old) {
    old->SetFocused(false, world_.RealTime());
    old->EndEdit();
  }
  if (field) field->SetFocused(true, world_.RealTime());
}

void UiSystem::ReleaseFocusUnder(const Object& root) {
  InputField* f = focused_.Get();
  if (f && (&f->object() == &root || f->object().IsChildOf(&root))) SetFocus(nullptr);
}

void UiSystem::FocusNext() {
  InputField* now = focused_.Get();
  if (!now) return;
  // The entries of the same dialog: under the same child of the canvas, in the tree's order.
  const Object* root = &now->object();
  while (root->Parent() && !root->Parent()->Get<Canvas>()) root = root->Parent();
  std::vector<InputField*> entries;
  std::vector<const Object*> todo{root};
  while (!todo.empty()) {
    const Object* o = todo.back();
    todo.pop_back();
    if (!o->ActiveInHierarchy()) continue;
    if (auto* f = o->Get<InputField>(); f && f->IsActiveAndEnabled() && f->interactable)
      entries.push_back(f);
    const auto& children = o->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
  }
  auto at = std::find(entries.begin(), entries.end(), now);
  if (at == entries.end() || entries.size() < 2) return;
  SetFocus(++at == entries.end() ? entries.front() : *at);
}

void UiSystem::Type(const InputState& in) {
  InputField* f = focused_.Get();
  if (f && (!f->IsActiveAndEnabled() || !f->interactable)) SetFocus(nullptr);
  for (const Typing& t : in.typing) {
    f = focused_.Get();
    if (!f) break;
    if (t.key == EditKey::None)
      f->Insert(t.text);
    else if (t.key == EditKey::Return)
      SetFocus(nullptr);
    else if (t.key == EditKey::Tab)
      FocusNext();
    else
      f->Edit(t.key);
  }
  if ((f = focused_.Get())) {
    f->SetComposition(in.composing, in.composing_cursor);
    f->Blink(world_.RealTime());
  }
}

}  // namespace ps
