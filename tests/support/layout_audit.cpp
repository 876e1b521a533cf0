#include "support/layout_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"

namespace ps::test {
namespace {

// Overlaps and reaches smaller than this (screen pixels) are the edges' smoothing.
constexpr float kSlack = 1.5f;
// A label keeps this far (screen pixels) inside the face or panel it stands on.
constexpr float kMargin = 3;
// A picture stretched more than this along one axis than the other looks it (unless sliced).
constexpr float kStretch = 1.35f;
// Pixels of a picture at least this opaque are what it shows.
constexpr int kOpaqueAlpha = 128;

struct Box {
  vec2 lo{1e30f}, hi{-1e30f};
  void Add(const vec2& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  void Add(const Box& b) {
    if (!b.Empty()) Add(b.lo), Add(b.hi);
  }
  bool Empty() const { return hi.x < lo.x || hi.y < lo.y; }
  vec2 Center() const { return (lo + hi) * 0.5f; }
  bool Contains(const vec2& p) const {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  bool Overlaps(const Box& o, float slack = kSlack) const {
    return std::min(hi.x, o.hi.x) - std::max(lo.x, o.lo.x) > slack &&
           std::min(hi.y, o.hi.y) - std::max(lo.y, o.lo.y) > slack;
  }
  // Within `o` shrunk by `margin`, up to the slack.
  bool Inside(const Box& o, float margin = 0) const {
    return lo.x >= o.lo.x + margin - kSlack && lo.y >= o.lo.y + margin - kSlack &&
           hi.x <= o.hi.x - margin + kSlack && hi.y <= o.hi.y - margin + kSlack;
  }
  Box Intersect(const Box& o) const { return {glm::max(lo, o.lo), glm::min(hi, o.hi)}; }
};

std::string Str(const Box& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)-(%.0f, %.0f)", b.lo.x, b.lo.y, b.hi.x, b.hi.y);
  return buf;
}

// sRGB channel to linear light.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const Color& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
Color Over(const Color& top, const Color& below) {
  return {glm::vec3(top) * top.a + glm::vec3(below) * (1 - top.a), 1};
}

// Where a point of an image's rectangle falls in its sprite, from the sprite's top left;
// a sliced one keeps its border's pixels at their size.
vec2 SpriteFraction(const Image& im, const UiSystem::PlacedGraphic& p, const vec2& local) {
  const vec2 size = p.max - p.min;
  vec2 f((local.x - p.min.x) / size.x, (p.max.y - local.y) / size.y);
  if (!im.sprite || im.sprite->border == vec4(0) || im.sprite->width <= 0) return f;
  vec2 imin, imax;
  im.Inner(p.min, p.max, imin, imax);
  const vec2 px(static_cast<float>(im.sprite->width), static_cast<float>(im.sprite->height));
  const vec4 b = glm::max(im.sprite->border, vec4(0));
  auto axis = [](float v, float lo, float ilo, float ihi, float hi, float b0, float b1, float n) {
    if (v < ilo) return (ilo > lo ? (v - lo) / (ilo - lo) : 0) * b0 / n;
    if (v > ihi) return 1 - (hi > ihi ? (hi - v) / (hi - ihi) : 0) * b1 / n;
    return (b0 + (ihi > ilo ? (v - ilo) / (ihi - ilo) : 0) * (n - b0 - b1)) / n;
  };
  f.x = axis(local.x, p.min.x, imin.x, imax.x, p.max.x, b.x, b.z, px.x);
  f.y = 1 - axis(local.y, p.min.y, imin.y, imax.y, p.max.y, b.y, b.w, px.y);
  return f;
}

// The box of a picture's pixels that are at least half opaque, as fractions of its width
// and height from its top left (cached by texture).
Box OpaqueFraction(const Texture* t) {
  // By what the picture is, not only where: a later picture may take a freed one's place.
  static std::map<std::tuple<const Texture*, std::string, int, int, std::uint64_t>, Box> cache;
  Box whole{vec2(0), vec2(1)};
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->rgba.size() < static_cast<size_t>(t->width * t->height * 4))
    return whole;
  const auto key = std::make_tuple(t, t->name, t->width, t->height, t->version);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Box b;
  for (int y = 0; y < t->height; ++y)
    for (int x = 0; x < t->width; ++x)
      if (t->rgba[static_cast<size_t>((y * t->width + x) * 4 + 3)] >= kOpaqueAlpha) {
        b.Add(vec2(x, y) / vec2(t->width, t->height));
        b.Add(vec2(x + 1, y + 1) / vec2(t->width, t->height));
      }
  return cache[key] = b;
}

Color Texel(const Texture* t, vec2 uv) {
  if (!t || t->width <= 0 || t->rgba.size() < static_cast<size_t>(t->width * t->height * 4))
    return Color(1);
  const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(t->width)), 0, t->width - 1);
  const int y =
      std::clamp(static_cast<int>(uv.y * static_cast<float>(t->height)), 0, t->height - 1);
  const std::uint8_t* p = &t->rgba[static_cast<size_t>((y * t->width + x) * 4)];
  return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool Interactive(const Object& o) {
  for (auto& c : o.Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (auto* s = dynamic_cast<Slider*>(c.get())) {
      if (s->interactable) return true;
    } else if (dynamic_cast<PointerHandler*>(c.get())) {
      return true;
    }
  }
  return false;
}

struct Element {
  size_t order = 0;
  UiSystem::PlacedGraphic placed{};
  Object* object = nullptr;
  Text* text = nullptr;
  Box rect;           // the rectangle drawn
  Box shown;          // what shows: a label's glyphs, a picture's opaque pixels
  Box inner;          // where a label may stand on it: inside a frame's padding
  float stretch = 1;  // how much more a picture is stretched along one axis than the other
  float alpha = 1;
  bool interactive = false;
  bool window_wide = false;
  bool top = true;
  float visibility = 1;  // how much of it shows through the backdrops over it
  std::string Name() const {
    std::string n = object->Path();
    if (text) {
      std::string words = text::StripMarkup(text->text);
      // At most 40 bytes, cut where a character starts.
      size_t cut = std::min<size_t>(words.size(), 40);
      while (cut < words.size() && (static_cast<unsigned char>(words[cut]) & 0xC0) == 0x80) --cut;
      words.resize(cut);
      std::replace(words.begin(), words.end(), '\n', ' ');
      n = "\"" + words + "\" (" + n + ")";
    }
    return n;
  }
};

struct Model {
  size_t first = 0;  // drawn over elements [0, first)
  std::string name;
  std::vector<Box> parts;
  Box whole, face;
  bool world = false;
};

bool IsWhisker(const Object& o) { return o.Name().rfind("whisker", 0) == 0; }

bool UnderHead(const Object& o, const Object* stop) {
  for (const Object* p = &o; p && p != stop; p = p->Parent())
    if (p->Name() == "head") return true;
  return false;
}

// The screen box of a mesh's vertices under a map to screen pixels.
template <typename F>
Box MeshBox(const MeshRenderer& r, F&& to_screen) {
  Box b;
  for (const vec3& v : PrimitiveMesh(r.mesh).positions)
    b.Add(to_screen(vec3(r.transform().WorldMatrix() * vec4(v, 1))));
  return b;
}

void AddPart(Model& m, const MeshRenderer& r, const Box& b, const Object* root) {
  m.parts.push_back(b);
  m.whole.Add(b);
  if (UnderHead(r.object(), root) && !IsWhisker(r.object())) m.face.Add(b);
}

void FinishModel(Model& m) {
  if (m.face.Empty()) m.face = m.whole;
}

class Auditor {
 public:
  Auditor(World& world, const LayoutAuditOptions& options) : world_(world), options_(options) {
    window_ = {vec2(0), vec2(static_cast<float>(world.ScreenWidth()),
                             static_cast<float>(world.ScreenHeight()))};
  }

  std::vector<std::string> Run() {
    auto* ui = world_.GetSystem<UiSystem>();
    if (!ui) return {"no UI system"};
    ui->Layout();
    clips_ = ui->PlacedClips();
    Collect(*ui);
    Layers();
    CollectModels(*ui);
    CheckWindow();
    CheckLabels();
    CheckModels();
    CheckButtons();
    return std::move(faults_);
  }

 private:
  void Fault(std::string s) {
    if (std::find(faults_.begin(), faults_.end(), s) == faults_.end())
      faults_.push_back(std::move(s));
  }

  std::optional<Box> Clip(int clip) const {
    if (clip < 0) return std::nullopt;
    const UiClip& c = clips_[static_cast<size_t>(clip)];
    return Box{c.min, c.max};
  }

  // The screen box of a part of the own rectangle, given as fractions from its top left.
  static Box Part(const UiSystem::PlacedGraphic& p, const Box& frac) {
    Box b;
    const vec2 size = p.max - p.min;
    for (vec2 f : {frac.lo, frac.hi, vec2(frac.lo.x, frac.hi.y), vec2(frac.hi.x, frac.lo.y)})
      b.Add(p.ToScreen(vec2(p.min.x + f.x * size.x, p.max.y - f.y * size.y)));
    return b;
  }

  void Collect(UiSystem& ui) {
    const auto placed = ui.PlacedGraphics();
    for (size_t i = 0; i < placed.size(); ++i) {
      const auto& p = placed[i];
      Graphic* g = p.graphic;
      if (!g || !g->IsActiveAndEnabled()) continue;
      if (std::abs(glm::determinant(p.to_canvas)) < 1e-6f) continue;  // scaled to nothing
      Element e;
      e.order = i;
      e.placed = p;
      e.object = &g->object();
      e.alpha = g->color.a;
      e.rect = Part(p, {vec2(0), vec2(1)});
      if (auto* t = dynamic_cast<Text*>(g)) {
        if (text::StripMarkup(t->text).find_first_not_of(" \n") == std::string::npos) continue;
        e.text = t;
        const text::Layout& l = t->GetLayout(p.max - p.min, p.pixel_scale);
        for (const auto& gl : l.glyphs) {
          e.shown.Add(p.ToScreen(vec2(p.min.x + gl.min.x, p.max.y - gl.min.y)));
          e.shown.Add(p.ToScreen(vec2(p.min.x + gl.max.x, p.max.y - gl.max.y)));
        }
        if (e.shown.Empty()) continue;
      } else if (auto* im = dynamic_cast<Image*>(g)) {
        e.shown = Part(p, OpaqueFraction(im->sprite.get()));
        e.inner = e.shown;
        if (im->sprite && im->sprite->border != vec4(0)) {
          vec2 imin, imax;
          im->Content(p.min, p.max, imin, imax);
          const vec2 size = p.max - p.min;
          e.inner = Part(p, {vec2((imin.x - p.min.x) / size.x, (p.max.y - imax.y) / size.y),
                             vec2((imax.x - p.min.x) / size.x, (p.max.y - imin.y) / size.y)});
        } else if (im->sprite && im->sprite->height > 0 && p.max.y - p.min.y > 2 &&
                   p.max.x - p.min.x > 2) {
          const float drawn = (p.max.x - p.min.x) / (p.max.y - p.min.y);
          const float own =
              static_cast<float>(im->sprite->width) / static_cast<float>(im->sprite->height);
          e.stretch = std::max(drawn / own, own / drawn);
        }
      } else {
        e.shown = e.inner = e.rect;
      }
      if (e.alpha < 0.05f) continue;
      if (auto clip = Clip(p.clip)) {
        if (!e.shown.Overlaps(*clip, 0)) continue;  // scrolled out of its view
      }
      e.interactive = Interactive(*e.object);
      e.window_wide = !e.text && g->raycast_target && e.rect.lo.x <= 1 && e.rect.lo.y <= 1 &&
                      e.rect.hi.x >= window_.hi.x - 1 && e.rect.hi.y >= window_.hi.y - 1;
      els_.push_back(std::move(e));
    }
  }

  // What a dialog's window-wide backdrop leaves beneath it shows only dimmed.
  void Layers() {
    size_t last_backdrop = 0;
    bool any = false;
    for (size_t k = 0; k < els_.size(); ++k)
      if (els_[k].window_wide) last_backdrop = k, any = true;
    if (!any) return;
    float through = 1;
    for (size_t k = els_.size(); k-- > 0;) {
      Element& e = els_[k];
      e.top = k > last_backdrop;
      e.visibility = through;
      if (e.window_wide) through *= 1 - e.alpha;
    }
  }

  void CollectModels(UiSystem& ui) {
    for (const auto& pm : ui.PlacedModels()) {
      Model m;
      // Elements are kept by draw order: the model comes over those placed before it.
      m.first = static_cast<size_t>(
          std::lower_bound(els_.begin(), els_.end(), pm.first_graphic,
                           [](const Element& e, size_t v) { return e.order < v; }) -
          els_.begin());
      const float h = window_.hi.y;
      auto to_screen = [&](const vec3& world) {
        const vec3 c = vec3(pm.from_world * vec4(world, 1));
        return vec2(c.x * pm.scale, h - c.y * pm.scale);
      };
      const Object* root = nullptr;
      for (const auto& handle : pm.meshes) {
        const MeshRenderer* r = handle.Get();
        if (!r || !r->IsActiveAndEnabled() || r->mesh == MeshKind::None || !r->DrawMaterial())
          continue;
        if (!root) {
          // The model's own top object: the highest one above the mesh with no rectangle.
          root = &r->object();
          while (root->Parent() && !root->Parent()->Get<Rect>()) root = root->Parent();
          m.name = root->Path();
        }
        AddPart(m, *r, MeshBox(*r, to_screen), root);
      }
      if (m.parts.empty()) continue;
      if (auto clip = Clip(pm.clip); clip && !m.whole.Overlaps(*clip, 0)) continue;
      // Beneath a dialog's backdrop it is not this screen's.
      if (m.first > 0 && m.first <= els_.size() && !els_[m.first - 1].top) continue;
      if (auto clip = Clip(pm.clip); clip && !m.whole.Inside(*clip))
        Fault("clipped: model " + m.name + " " + Str(m.whole) + " is cut by its view " +
              Str(*clip));
      FinishModel(m);
      models_.push_back(std::move(m));
    }
    Camera* cam = Camera::Main(world_);
    for (const std::string& path : options_.featured) {
      Object* o = world_.FindByPath(path);
      if (!o || !cam) {
        Fault("featured model " + path + " is not in the scene");
        continue;
      }
      Model m;
      m.name = path;
      m.world = true;
      auto to_screen = [&](const vec3& world) { return vec2(cam->WorldToScreenPoint(world)); };
      for (MeshRenderer* r : o->GetAllInChildren<MeshRenderer>())
        if (r->IsActiveAndEnabled() && r->mesh != MeshKind::None && r->DrawMaterial())
          AddPart(m, *r, MeshBox(*r, to_screen), o);
      if (m.parts.empty()) continue;
      FinishModel(m);
      models_.push_back(std::move(m));
    }
  }

  // The part of an element its scroll view shows.
  Box Visible(const Element& e) const {
    auto clip = Clip(e.placed.clip);
    return clip ? e.shown.Intersect(*clip) : e.shown;
  }

  void CheckWindow() {
    std::vector<const Object*> reported;
    auto under_reported = [&](const Object* o) {
      for (const Object* r : reported)
        if (o->IsChildOf(r)) return true;
      return false;
    };
    for (const Element& e : els_) {
      if (!e.top || e.window_wide || under_reported(e.object)) continue;
      const char* what = e.text ? "label" : e.interactive ? "button" : "picture";
      if (!Visible(e).Inside(window_)) {
        Fault("outside: " + std::string(what) + " " + e.Name() + " " + Str(Visible(e)) +
              " leaves the window");
        reported.push_back(e.object);
        continue;
      }
      // Cut by its view where it would fit in it (scrolled text longer than its view is not).
      auto clip = Clip(e.placed.clip);
      if (!clip || e.shown.Inside(*clip)) continue;
      const vec2 size = e.shown.hi - e.shown.lo, view = clip->hi - clip->lo;
      const bool cut_x = e.shown.lo.x < clip->lo.x - kSlack || e.shown.hi.x > clip->hi.x + kSlack;
      const bool cut_y = e.shown.lo.y < clip->lo.y - kSlack || e.shown.hi.y > clip->hi.y + kSlack;
      if ((cut_x && size.x <= view.x) || (cut_y && size.y <= view.y))
        Fault("clipped: " + std::string(what) + " " + e.Name() + " " + Str(e.shown) +
              " is cut by its view " + Str(*clip));
    }
    for (const Model& m : models_)
      if (!m.world && !m.face.Inside(window_))
        Fault("outside: model " + m.name + " " + Str(m.face) + " leaves the window");
    for (const Element& e : els_)
      if (e.top && !e.window_wide && e.stretch > kStretch) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", e.stretch);
        Fault("stretched: picture " + e.Name() + " is drawn " + buf +
              " times out of its shape; slice it");
      }
  }

  // Whether an element draws visibly (its pixels at least `alpha` opaque) somewhere in a box.
  bool Covers(const Element& e, const Box& box, float alpha = 0.3f) const {
    const Box b = box.Intersect(Visible(e));
    if (b.Empty()) return false;
    const int nx = std::clamp(static_cast<int>((b.hi.x - b.lo.x) / 2), 2, 16);
    const int ny = std::clamp(static_cast<int>((b.hi.y - b.lo.y) / 2), 2, 16);
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        const vec2 at = b.lo + (b.hi - b.lo) * vec2((ix + 0.5f) / nx, (iy + 0.5f) / ny);
        if (auto c = ColourAt(e, at); c && c->a >= alpha) return true;
      }
    return false;
  }

  // The element's colour at a screen point, if it draws there.
  std::optional<Color> ColourAt(const Element& e, const vec2& screen) const {
    if (auto clip = Clip(e.placed.clip); clip && !clip->Contains(screen)) return std::nullopt;
    const auto& p = e.placed;
    const vec2 cp(screen.x / p.scale, (p.screen_h - screen.y) / p.scale);
    const vec2 l = vec2(glm::inverse(p.to_canvas) * glm::vec3(cp, 1));
    if (l.x < p.min.x || l.x > p.max.x || l.y < p.min.y || l.y > p.max.y) return std::nullopt;
    const vec2 size = p.max - p.min;
    const vec2 f((l.x - p.min.x) / size.x, (p.max.y - l.y) / size.y);  // from the top left
    Color c = p.graphic->color;
    if (auto* im = dynamic_cast<Image*>(p.graphic)) {
      if (im->sprite) c *= Texel(im->sprite.get(), SpriteFraction(*im, p, l));
    } else if (auto* raw = dynamic_cast<RawImage*>(p.graphic)) {
      const vec4 r = raw->uv_rect;
      if (raw->texture)
        c *= Texel(raw->texture.get(), vec2(r.x + f.x * r.z, 1 - (r.y + (1 - f.y) * r.w)));
    }
    return c;
  }

  // The worst contrast of a label at the points of its glyphs' box, over the possible
  // colours of the 3D scene behind the UI (black and white bound them).
  double Contrast(size_t k, std::string& against) const {
    const Element& t = els_[k];
    const Outline* rim = nullptr;
    for (Outline* o : t.object->GetAll<Outline>())
      if (o->Enabled() && o->effect_distance != vec2(0)) rim = o;  // at least a pixel wide
    const Box b = Visible(t).Intersect(window_);
    if (b.Empty()) return 21;
    const int nx = std::clamp(static_cast<int>((b.hi.x - b.lo.x) / 4), 3, 24);
    const int ny = std::clamp(static_cast<int>((b.hi.y - b.lo.y) / 4), 2, 8);
    double worst = 21;
    bool scene = false;
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        const vec2 at = b.lo + (b.hi - b.lo) * vec2((ix + 0.5f) / nx, (iy + 0.5f) / ny);
        Color below[2] = {Color(0, 0, 0, 1), Color(1)};
        for (size_t j = 0; j < k; ++j) {
          const Element& e = els_[j];
          if (e.text) continue;
          if (auto c = ColourAt(e, at))
            below[0] = Over(*c, below[0]), below[1] = Over(*c, below[1]);
        }
        // (A label on a model is a fault of its own, above.)
        for (const Color& bg : below) {
          const Color fg = Over(t.placed.graphic->color, bg);
          const Color edge = rim ? Over(rim->effect_color, bg) : bg;
          worst = std::min(worst, ContrastRatio(fg, edge));
        }
        scene = scene || glm::distance(glm::vec3(below[0]), glm::vec3(below[1])) > 0.02f;
      }
    against = rim ? "its outline" : scene ? "the 3D scene behind it" : "what lies behind it";
    return worst;
  }

  void CheckLabels() {
    for (size_t k = 0; k < els_.size(); ++k) {
      const Element& t = els_[k];
      if (!t.text || !t.top) continue;
      // Covered by what comes after it.
      for (size_t j = k + 1; j < els_.size(); ++j) {
        const Element& e = els_[j];
        if (!e.top || e.window_wide || !e.shown.Overlaps(t.shown)) continue;
        if (!e.text && !Covers(e, t.shown.Intersect(e.shown))) continue;
        Fault(std::string(e.text ? "overlap: label " : "covered: label ") + t.Name() + " " +
              Str(t.shown) + " lies under " + e.Name() + " " + Str(e.shown));
      }
      for (const Model& m : models_)
        if (!m.world)
          for (const Box& part : m.parts)
            if (part.Overlaps(t.shown)) {
              Fault(m.first > k ? "covered: label " + t.Name() + " " + Str(t.shown) +
                                      " lies under model " + m.name
                                : "overlap: label " + t.Name() + " " + Str(t.shown) +
                                      " stands on model " + m.name);
              break;
            }
      // Spills over the face or panel it stands on: the last opaque picture under its middle.
      for (size_t j = k; j-- > 0;) {
        const Element& e = els_[j];
        if (e.text || !e.top || e.window_wide || e.alpha < 0.5f ||
            !e.shown.Contains(t.shown.Center()))
          continue;
        if (!t.shown.Inside(e.inner, kMargin))
          Fault("edge: label " + t.Name() + " " + Str(t.shown) + " reaches the edge of " +
                e.Name() + " " + Str(e.inner));
        backings_.push_back(j);
        break;
      }
      std::string against;
      const double c = Contrast(k, against);
      if (c < options_.min_contrast) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f:1", c);
        Fault("contrast: label " + t.Name() + " reads at " + buf + " against " + against);
      }
    }
  }

  void CheckModels() {
    // A model on a label's face or ribbon stands wholly on it (an item on its button); one
    // that reaches over its edge covers the frame of what the label says.
    for (const Model& m : models_)
      for (size_t j : backings_) {
        const Element& b = els_[j];
        if (m.world || j >= m.first || m.whole.Inside(b.shown)) continue;
        for (const Box& part : m.parts)
          if (part.Overlaps(b.shown)) {
            Fault("covered: model " + m.name + " " + Str(m.whole) + " reaches over " + b.Name() +
                  " " + Str(b.shown));
            break;
          }
      }
    for (const Model& m : models_)
      for (const Element& e : els_) {
        if (!e.top || e.window_wide || (!m.world && e.order < FirstOrder(m))) continue;
        if (e.shown.Overlaps(m.face) && (e.text || Covers(e, m.face)))
          Fault("covered: the face of model " + m.name + " " + Str(m.face) + " lies under " +
                e.Name() + " " + Str(e.shown));
      }
  }
  size_t FirstOrder(const Model& m) const {
    return m.first < els_.size() ? els_[m.first].order : static_cast<size_t>(-1);
  }

  void CheckButtons() {
    for (size_t a = 0; a < els_.size(); ++a) {
      const Element& x = els_[a];
      if (!x.interactive || !x.top) continue;
      for (size_t b = 0; b < els_.size(); ++b) {
        const Element& y = els_[b];
        if (b == a || !y.interactive || y.object == x.object) continue;
        if (y.top && b < a) continue;  // each pair once
        if (!y.top && y.visibility < 0.25f) continue;
        if (x.object->IsChildOf(y.object) || y.object->IsChildOf(x.object)) continue;
        if (x.shown.Overlaps(y.shown) && (y.top || !Hidden(x.shown.Intersect(y.shown), x)))
          Fault("overlap: button " + x.Name() + " " + Str(x.shown) + " overlaps button " +
                y.Name() + " " + Str(y.shown) + (y.top ? "" : " beneath the dialog"));
      }
    }
  }
  // A part of the screen beneath the backdrop that an opaque picture of the top layer hides,
  // other than the button `x` itself: a dialog's panel.
  bool Hidden(const Box& part, const Element& x) const {
    for (const Element& e : els_)
      if (e.top && !e.text && e.alpha > 0.9f && !e.window_wide && e.object != x.object &&
          !e.object->IsChildOf(x.object) && part.Inside(e.shown))
        return true;
    return false;
  }

  World& world_;
  const LayoutAuditOptions& options_;
  Box window_;
  std::vector<UiClip> clips_;
  std::vector<Element> els_;
  std::vector<Model> models_;
  std::vector<size_t> backings_;  // elements that labels stand on
  std::vector<std::string> faults_;
};

}  // namespace

double ContrastRatio(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> AuditLayout(World& world, const LayoutAuditOptions& options) {
  return Auditor(world, options).Run();
}

}  // namespace ps::test
