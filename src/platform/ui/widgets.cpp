// The UI components: rectangles, canvases, graphics and widgets.
#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/utf8.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace ps {

template <>
struct EnumNames<text::Align> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
    return &n;
  }
};
template <>
struct EnumNames<CanvasScaler::Mode> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"ConstantPixelSize", "ScaleWithScreenSize", "Expand"};
    return &n;
  }
};
template <>
struct EnumNames<Canvas::RenderMode> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"ScreenSpaceOverlay", "ScreenSpaceCamera"};
    return &n;
  }
};
template <>
struct EnumNames<ScrollRect::Movement> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"Unrestricted", "Elastic", "Clamped"};
    return &n;
  }
};
template <>
struct EnumNames<GridLayoutGroup::Axis> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"Horizontal", "Vertical"};
    return &n;
  }
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"Flexible", "FixedColumnCount", "FixedRowCount"};
    return &n;
  }
};
template <>
struct EnumNames<InputField::ContentType> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"Standard", "Password", "IntegerNumber",
                                            "Alphanumeric"};
    return &n;
  }
};


namespace {
void InvokeAll(const std::vector<Binding>& bindings) {
  for (const Binding& b : bindings) b.Invoke();
}
void InvokeAll(const std::vector<Binding>& bindings, const MethodArg& value) {
  for (const Binding& b : bindings) b.Invoke(value);
}
vec2 Apply(const Affine& m, const vec2& p) { return vec2(m * glm::vec3(p, 1)); }

// Each callback list is copied first: a callback may change the list.
template <typename F, typename... A>
void CallAll(const std::vector<F>& list, A... args) {
  auto copy = list;
  for (auto& f : copy)
    if (f) f(args...);
}

}  // namespace

// ---- Rect ----

void Rect::SetAnchoredPosition(const vec2& p) {
  vec2 d = p - anchored_position;
  anchored_position = p;
  if (has_written_) {
    // Keep the transform in step until the next layout.
    written_ += d;
    vec3 lp = transform().LocalPosition();
    transform().SetLocalPosition(vec3(written_, lp.z));
  }
}

std::array<vec2, 4> Rect::ScreenCorners() const {
  Canvas* c = canvas_.Get();
  std::array<vec2, 4> local{vec2(min_.x, max_.y), max_, vec2(max_.x, min_.y), min_};
  for (auto& p : local) {
    p = Apply(to_canvas_, p);
    p = c ? c->CanvasToScreen(p) : p;
  }
  return local;
}

vec2 Rect::ScreenCenter() const {
  auto c = ScreenCorners();
  return (c[0] + c[2]) * 0.5f;
}

bool Rect::ScreenToLocal(const vec2& screen, vec2& local) const {
  Canvas* c = canvas_.Get();
  if (!c) return false;
  if (std::abs(glm::determinant(to_canvas_)) < 1e-12f) return false;
  local = Apply(glm::inverse(to_canvas_), c->ScreenToCanvas(screen));
  return true;
}

bool Rect::ContainsScreenPoint(const vec2& screen) const {
  vec2 l;
  return ScreenToLocal(screen, l) && l.x >= min_.x && l.x <= max_.x && l.y >= min_.y &&
         l.y <= max_.y;
}

void Rect::Describe(TypeBuilder<Rect>& t) {
  t.Field("anchor_min", &Rect::anchor_min)
      .Field("anchor_max", &Rect::anchor_max)
      .Field("pivot", &Rect::pivot)
      .Field("anchored_position", &Rect::anchored_position)
      .Field("size_delta", &Rect::size_delta)
      .Field("fit", &Rect::fit)
      .Field("fit_margin", &Rect::fit_margin);
}

// ---- Canvas ----

float CanvasScaler::Factor(float w, float h) const {
  if (mode == Mode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1;
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || w <= 0 || h <= 0) return 1;
  // Blends the two ratios in log space so that halving one axis and doubling the other evens out.
  if (mode == Mode::Expand) return std::min(w / reference_resolution.x, h / reference_resolution.y);
  float lw = std::log2(w / reference_resolution.x), lh = std::log2(h / reference_resolution.y);
  return std::exp2(lw + (lh - lw) * std::clamp(match_width_or_height, 0.0f, 1.0f));
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.Field("mode", &CanvasScaler::mode)
      .Field("reference_resolution", &CanvasScaler::reference_resolution)
      .Field("match_width_or_height", &CanvasScaler::match_width_or_height)
      .Field("scale_factor", &CanvasScaler::scale_factor);
}

float Canvas::ScaleFactor() const {
  auto* s = object().Get<CanvasScaler>();
  if (!s || !s->Enabled()) return 1;
  return s->Factor(static_cast<float>(world().ScreenWidth()),
                   static_cast<float>(world().ScreenHeight()));
}

vec2 Canvas::Size() const {
  return vec2(static_cast<float>(world().ScreenWidth()),
              static_cast<float>(world().ScreenHeight())) /
         ScaleFactor();
}

vec2 Canvas::ScreenToCanvas(const vec2& s) const {
  float f = ScaleFactor();
  return vec2(s.x, static_cast<float>(world().ScreenHeight()) - s.y) / f;
}

vec2 Canvas::CanvasToScreen(const vec2& c) const {
  float f = ScaleFactor();
  return vec2(c.x * f, static_cast<float>(world().ScreenHeight()) - c.y * f);
}

Camera* Canvas::GetCamera() const {
  if (!camera.empty())
    if (Camera* c = Camera::Find(world(), camera)) return c;
  return Camera::Main(world());
}

bool Canvas::WorldToCanvas(const vec3& p, vec2& out) const {
  Camera* cam = GetCamera();
  if (!cam) return false;
  vec3 s = cam->WorldToScreenPoint(p);
  out = ScreenToCanvas(vec2(s));
  return s.z > 0;
}

void Canvas::OnEnabled() {
  if (auto* ui = world().GetSystem<UiSystem>()) ui->live_canvases_.push_back(this);
}

void Canvas::OnDisabled() {
  if (auto* ui = world().GetSystem<UiSystem>()) std::erase(ui->live_canvases_, this);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("render_mode", &Canvas::render_mode)
      .Field("camera", &Canvas::camera)
      .Field("sorting_order", &Canvas::sorting_order);
}

// ---- Graphics ----

void Graphic::Populate(const vec2&, const vec2&, float, std::vector<LocalQuad>&) {}

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycast_target", &Graphic::raycast_target);
}

namespace {
// The border's widths in the rectangle (left, bottom, right, top), shrunk alike where the
// rectangle is narrower than two of them.
vec4 BorderIn(const vec4& border, const vec2& size) {
  vec4 b = glm::max(border, vec4(0));
  const float kx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1;
  const float ky = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1;
  return b * std::min(kx, ky);
}
}  // namespace

void Image::Inner(const vec2& rmin, const vec2& rmax, vec2& inner_min, vec2& inner_max) const {
  const vec4 b = sprite ? BorderIn(sprite->border, rmax - rmin) : vec4(0);
  inner_min = rmin + vec2(b.x, b.y);
  inner_max = rmax - vec2(b.z, b.w);
}

void Image::Content(const vec2& rmin, const vec2& rmax, vec2& content_min,
                    vec2& content_max) const {
  // The padding shrinks with the border where the rectangle is too small for it.
  vec4 p = sprite ? glm::max(sprite->padding, vec4(0)) : vec4(0);
  if (sprite && sprite->border != vec4(0)) {
    const vec4 b = glm::max(sprite->border, vec4(0)), in = BorderIn(b, rmax - rmin);
    const float k =
        b.x + b.y + b.z + b.w > 0 ? (in.x + in.y + in.z + in.w) / (b.x + b.y + b.z + b.w) : 1;
    p *= k;
  }
  content_min = rmin + vec2(p.x, p.y);
  content_max = rmax - vec2(p.z, p.w);
}

void Image::Populate(const vec2& rmin, const vec2& rmax, float, std::vector<LocalQuad>& out) {
  if (!sprite || sprite->border == vec4(0) || sprite->width <= 0 || sprite->height <= 0) {
    out.push_back({rmin, rmax, vec2(0), vec2(1), color, sprite.get()});
    return;
  }
  // Nine pieces: columns and rows at the border, in the rectangle and in the sprite.
  vec2 imin, imax;
  Inner(rmin, rmax, imin, imax);
  const vec2 px(static_cast<float>(sprite->width), static_cast<float>(sprite->height));
  const vec4 b = glm::max(sprite->border, vec4(0));
  const float xs[4] = {rmin.x, imin.x, imax.x, rmax.x};
  const float ys[4] = {rmin.y, imin.y, imax.y, rmax.y};  // bottom up
  const float us[4] = {0, b.x / px.x, 1 - b.z / px.x, 1};
  const float vs[4] = {1, 1 - b.y / px.y, b.w / px.y, 0};  // from the picture's top
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      out.push_back({vec2(xs[i], ys[j]), vec2(xs[i + 1], ys[j + 1]), vec2(us[i], vs[j + 1]),
                     vec2(us[i + 1], vs[j]), color, sprite.get()});
    }
}

void Image::Describe(TypeBuilder<Image>& t) { t.Base<Graphic>().Field("sprite", &Image::sprite); }

void RawImage::Populate(const vec2& rmin, const vec2& rmax, float, std::vector<LocalQuad>& out) {
  // uv_rect counts y from the picture's bottom; the draw list from its top.
  vec2 uv0(uv_rect.x, 1 - (uv_rect.y + uv_rect.w)), uv1(uv_rect.x + uv_rect.z, 1 - uv_rect.y);
  out.push_back({rmin, rmax, uv0, uv1, color, texture.get()});
}

void RawImage::Describe(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>().Field("texture", &RawImage::texture).Field("uv_rect", &RawImage::uv_rect);
}

const text::Layout& Text::GetLayout(const vec2& box, float pixel_scale) {
  CacheKey key{text,
               font,
               font_size,
               box,
               pixel_scale,
               alignment,
               line_spacing,
               rich_text,
               wrap,
               markup_size_scale,
               best_fit,
               min_size,
               text::CurrentCjkFace(),
               OutlinePixels(pixel_scale),
               text::AtlasEpoch()};
  if (!(key == cache_key_)) {
    text::Options o;
    o.font = font;
    o.size = font_size;
    o.line_spacing = line_spacing;
    o.align = alignment;
    o.box = box;
    o.wrap = wrap;
    o.rich = rich_text;
    o.tag_scale = markup_size_scale;
    o.pixel_scale = pixel_scale;
    o.outline = key.outline;
    cache_ = text::LayOut(text, o);
    // Down to the smallest size until the words fit: one line shrinks with its size, so it
    // goes by the overflow and then a unit at a time; wrapped lines go by twentieths, since
    // a smaller size may also take fewer lines.
    auto overflows = [&] {
      return cache_.extent.x > box.x + 0.5f || cache_.extent.y > box.y + 0.5f;
    };
    const float floor = std::min(min_size, font_size);
    while (best_fit && overflows() && o.size > floor) {
      float size = o.size - std::max(1.0f, font_size / 20);
      if (!o.wrap) {
        const float ratio = std::min(box.x / cache_.extent.x, box.y / cache_.extent.y);
        size = std::min(o.size - 1, std::floor(o.size * ratio));
      }
      o.size = std::max(floor, size);
      o.tag_scale = markup_size_scale * o.size / font_size;
      cache_ = text::LayOut(text, o);
    }
    key.epoch = text::AtlasEpoch();
    cache_key_ = std::move(key);
  }
  return cache_;
}

void Text::Populate(const vec2& rmin, const vec2& rmax, float scale, std::vector<LocalQuad>& out) {
  if (text.empty() && !(entry.on && entry.caret_shown)) return;
  const text::Layout& l = GetLayout(rmax - rmin, scale);
  const size_t first = out.size();
  const Texture* atlas = text::GlyphAtlas().get();
  // Layout space runs down from the top left; the rectangle's space runs up.
  auto to_local = [&](const vec2& p) { return vec2(rmin.x + p.x, rmax.y - p.y); };
  for (const auto& g : l.glyphs) {
    vec2 a = to_local(g.min), b = to_local(g.max);
    vec2 lo(a.x, b.y), hi(b.x, a.y);
    if (!g.missing) {
      out.push_back({lo, hi, g.uv_min, g.uv_max, color, atlas});
      continue;
    }
    // A hollow box.
    float th = std::max(1.0f / scale, (hi.x - lo.x) * 0.12f);
    out.push_back({lo, vec2(hi.x, lo.y + th), vec2(0), vec2(0), color, nullptr});
    out.push_back({vec2(lo.x, hi.y - th), hi, vec2(0), vec2(0), color, nullptr});
    out.push_back({lo, vec2(lo.x + th, hi.y), vec2(0), vec2(0), color, nullptr});
    out.push_back({vec2(hi.x - th, lo.y), hi, vec2(0), vec2(0), color, nullptr});
  }
  if (entry.on) PopulateEntry(l, rmin, rmax, scale, first, out);
}

namespace {
// Cuts a quad at x = lo and x = hi, its picture with it; false when nothing is left.
bool CutSideways(LocalQuad& q, float lo, float hi) {
  if (q.max.x <= lo || q.min.x >= hi) return false;
  const float w = q.max.x - q.min.x, uw = q.uv_max.x - q.uv_min.x;
  if (q.min.x < lo) {
    q.uv_min.x += uw * (lo - q.min.x) / w;
    q.min.x = lo;
  }
  if (q.max.x > hi) {
    q.uv_max.x -= uw * (q.max.x - hi) / w;
    q.max.x = hi;
  }
  return true;
}
}  // namespace

void Text::PopulateEntry(const text::Layout& l, const vec2& rmin, const vec2& rmax, float scale,
                         size_t first, std::vector<LocalQuad>& out) {
  if (l.carets.empty()) return;
  auto stop = [&](int i) {
    return l.carets[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(l.carets.size()) - 1))];
  };
  const float width = rmax.x - rmin.x;
  const float caret_w = std::max(2.0f / scale, font_size * 0.06f);
  if (entry.caret < 0) {
    scroll_ = 0;
  } else {
    // The caret's place stays in view, and no room is left empty on the right while text
    // lies beyond the left side.
    const float x = stop(entry.caret).top.x;
    const float end = std::max(l.extent.x, l.carets.back().top.x);
    if (x - scroll_ > width - caret_w) scroll_ = x - width + caret_w;
    if (x - scroll_ < 0) scroll_ = x;
    scroll_ = std::max(0.0f, std::min(scroll_, end + caret_w - width));
  }
  size_t kept = first;
  for (size_t i = first; i < out.size(); ++i) {
    LocalQuad q = out[i];
    q.min.x -= scroll_;
    q.max.x -= scroll_;
    if (CutSideways(q, rmin.x, rmax.x)) out[kept++] = q;
  }
  out.resize(kept);
  auto add = [&](float x0, float x1, float top, float bottom) {
    LocalQuad q{vec2(rmin.x + x0 - scroll_, rmax.y - bottom),
                vec2(rmin.x + x1 - scroll_, rmax.y - top),
                vec2(0),
                vec2(0),
                color,
                nullptr};
    if (CutSideways(q, rmin.x, rmax.x)) out.push_back(q);
  };
  if (entry.composed_to > entry.composed_from) {
    const text::CaretStop a = stop(entry.composed_from), b = stop(entry.composed_to);
    const float thick = std::max(1.0f / scale, font_size * 0.05f);
    const float y = a.top.y + a.height * 0.9f;
    add(a.top.x, b.top.x, y - thick, y);
  }
  if (entry.caret >= 0 && entry.caret_shown) {
    const text::CaretStop c = stop(entry.caret);
    // Inside the box even at its right side.
    const float x = std::min(c.top.x, scroll_ + width - caret_w);
    add(x, x + caret_w, c.top.y + c.height * 0.1f, c.top.y + c.height * 0.9f);
  }
}

float Text::OutlinePixels(float pixel_scale) const {
  for (Outline* o : object().GetAll<Outline>())
    if (o->Enabled()) {
      const float d = std::max(std::abs(o->effect_distance.x), std::abs(o->effect_distance.y));
      if (d > 0) return d * pixel_scale;
    }
  return 0;
}

bool Text::PopulateOutline(const vec2& rmin, const vec2& rmax, float scale,
                           std::vector<LocalQuad>& out) {
  if (text.empty()) return true;
  const text::Layout& l = GetLayout(rmax - rmin, scale);
  const Texture* atlas = text::GlyphAtlas().get();
  const Color white(1, 1, 1, color.a);
  for (const auto& g : l.glyphs) {
    if (g.outline_max == g.outline_min) continue;
    const vec2 a(rmin.x + g.outline_min.x, rmax.y - g.outline_min.y);
    const vec2 b(rmin.x + g.outline_max.x, rmax.y - g.outline_max.y);
    out.push_back(
        {vec2(a.x, b.y), vec2(b.x, a.y), g.outline_uv_min, g.outline_uv_max, white, atlas});
  }
  return true;
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("font_size", &Text::font_size)
      .Field("alignment", &Text::alignment)
      .Field("line_spacing", &Text::line_spacing)
      .Field("rich_text", &Text::rich_text)
      .Field("markup_size_scale", &Text::markup_size_scale)
      .Field("wrap", &Text::wrap)
      .Field("best_fit", &Text::best_fit)
      .Field("min_size", &Text::min_size);
}

void UiShadow::Describe(TypeBuilder<UiShadow>& t) {
  t.Field("effect_color", &UiShadow::effect_color)
      .Field("effect_distance", &UiShadow::effect_distance);
}

void Outline::Offsets(std::vector<vec2>& out) const {
  vec2 d = effect_distance;
  out.insert(out.end(), {vec2(d.x, d.y), vec2(d.x, -d.y), vec2(-d.x, d.y), vec2(-d.x, -d.y)});
}

void Outline::Describe(TypeBuilder<Outline>& t) { t.Base<UiShadow>(); }

// ---- Button, toggle, slider ----

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  Handle<Component> self(this);
  auto bindings = on_click;
  InvokeAll(bindings);
  if (self) CallAll(click_callbacks);
}

void Button::OnPointerDown(const PointerEvent&) {
  Handle<Component> self(this);
  auto bindings = on_pointer_down;
  InvokeAll(bindings);
  if (self) CallAll(down_callbacks);
}

void Button::OnPointerUp(const PointerEvent&) {
  Handle<Component> self(this);
  auto bindings = on_pointer_up;
  InvokeAll(bindings);
  if (self) CallAll(up_callbacks);
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("on_click", &Button::on_click)
      .Field("on_pointer_down", &Button::on_pointer_down)
      .Field("on_pointer_up", &Button::on_pointer_up);
}

void Toggle::ShowGraphic() {
  if (Object* g = graphic.Get()) g->SetActive(is_on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  is_on = on;
  ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (on == is_on) return;
  SetIsOnWithoutNotify(on);
  Handle<Component> self(this);
  auto bindings = on_value_changed;
  InvokeAll(bindings, MethodArg(on ? 1 : 0));
  if (self) CallAll(callbacks, on);
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Field("is_on", &Toggle::is_on)
      .Field("interactable", &Toggle::interactable)
      .Field("graphic", &Toggle::graphic)
      .Field("on_value_changed", &Toggle::on_value_changed);
}

float Slider::NormalizedValue() const {
  return max_value > min_value ? Clamp01((value - min_value) / (max_value - min_value)) : 0;
}

void Slider::SetValueWithoutNotify(float v) {
  v = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
  if (whole_numbers) v = std::round(v);
  value = v;
  UpdateFill();
}

void Slider::SetValue(float v) {
  float old = value;
  SetValueWithoutNotify(v);
  if (value == old) return;
  Handle<Component> self(this);
  auto bindings = on_value_changed;
  InvokeAll(bindings, MethodArg(value));
  if (self) CallAll(callbacks, value);
}

void Slider::UpdateFill() {
  if (Rect* f = fill_rect.Get()) {
    f->anchor_min.x = 0;
    f->anchor_max.x = NormalizedValue();
  }
}

void Slider::FromPointer(const PointerEvent& e) {
  Rect* r = object().Get<Rect>();
  vec2 local;
  if (!interactable || !r || !r->ScreenToLocal(e.position, local) || r->Size().x <= 0) return;
  float n = Clamp01((local.x - r->LocalMin().x) / r->Size().x);
  SetValue(min_value + n * (max_value - min_value));
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("value", &Slider::value)
      .Field("min_value", &Slider::min_value)
      .Field("max_value", &Slider::max_value)
      .Field("whole_numbers", &Slider::whole_numbers)
      .Field("interactable", &Slider::interactable)
      .Field("fill_rect", &Slider::fill_rect)
      .Field("on_value_changed", &Slider::on_value_changed);
}

// ---- Scroll view ----

Rect* ScrollRect::View() const {
  if (Rect* v = viewport.Get()) return v;
  return object().Get<Rect>();
}

vec2 ScrollRect::ContentPosition() const {
  Rect* c = content.Get();
  return c ? c->anchored_position : vec2(0);
}

void ScrollRect::SetContentPosition(const vec2& p) {
  if (Rect* c = content.Get()) c->SetAnchoredPosition(p);
}

namespace {
// The content's and the view's rectangles in canvas units (axis-aligned).
void Bounds(const Rect& r, vec2& lo, vec2& hi) {
  vec2 a = Apply(r.ToCanvas(), r.LocalMin()), b = Apply(r.ToCanvas(), r.LocalMax());
  lo = glm::min(a, b);
  hi = glm::max(a, b);
}
}  // namespace

vec2 ScrollRect::BoundsOffset(const vec2& position) const {
  Rect* c = content.Get();
  Rect* v = View();
  if (!c || !v) return vec2(0);
  vec2 clo, chi, vlo, vhi;
  Bounds(*c, clo, chi);
  Bounds(*v, vlo, vhi);
  // The bounds are those of the last layout; the content may have moved since.
  vec2 shift = position - c->laid_anchored_;
  clo += shift;
  chi += shift;
  vec2 off(0);
  for (int k = 0; k < 2; ++k) {
    float excess = (vhi[k] - vlo[k]) - (chi[k] - clo[k]);
    if (excess > 0) {  // smaller than the view: it counts as grown to the view around its pivot
      clo[k] -= excess * c->pivot[k];
      chi[k] += excess * (1 - c->pivot[k]);
    }
    if (clo[k] > vlo[k])
      off[k] = vlo[k] - clo[k];
    else if (chi[k] < vhi[k])
      off[k] = vhi[k] - chi[k];
  }
  if (!horizontal) off.x = 0;
  if (!vertical) off.y = 0;
  return off;
}

vec2 ScrollRect::Range() const {
  Rect* c = content.Get();
  Rect* v = View();
  if (!c || !v) return vec2(0);
  return glm::max(vec2(0), c->Size() - v->Size());
}

vec2 ScrollRect::NormalizedPosition() const {
  Rect* c = content.Get();
  Rect* v = View();
  vec2 range = Range(), n(0);
  if (!c || !v) return n;
  vec2 clo, chi, vlo, vhi;
  Bounds(*c, clo, chi);
  Bounds(*v, vlo, vhi);
  clo += c->anchored_position - c->laid_anchored_;
  // 0 where the content's low edge (left, bottom) lies on the view's.
  for (int k = 0; k < 2; ++k) n[k] = range[k] > 0 ? (vlo[k] - clo[k]) / range[k] : 0;
  return n;
}

void ScrollRect::SetNormalizedPosition(const vec2& n) {
  Rect* c = content.Get();
  Rect* v = View();
  if (!c || !v) return;
  vec2 now = NormalizedPosition(), range = Range(), p = c->anchored_position;
  for (int k = 0; k < 2; ++k)
    if (range[k] > 0) p[k] -= (n[k] - now[k]) * range[k];
  SetContentPosition(p);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  dragging_ = true;
  velocity_ = vec2(0);
  drag_start_content_ = ContentPosition();
  previous_ = drag_start_content_;
  drag_start_pointer_ = e.position;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  Rect* c = content.Get();
  if (!dragging_ || !c) return;
  Canvas* canvas = c->GetCanvas();
  float f = canvas ? canvas->ScaleFactor() : 1;
  vec2 d = e.position - drag_start_pointer_;
  vec2 p = drag_start_content_ + vec2(d.x, -d.y) / f;
  if (!horizontal) p.x = drag_start_content_.x;
  if (!vertical) p.y = drag_start_content_.y;
  vec2 off = BoundsOffset(p);
  if (movement_type == Movement::Clamped) {
    p += off;
  } else if (movement_type == Movement::Elastic) {
    Rect* v = View();
    vec2 size = v ? v->Size() : vec2(1);
    for (int k = 0; k < 2; ++k)
      if (off[k] != 0 && size[k] > 0) {
        float over = -off[k];
        float rubber =
            (1 - 1 / (std::abs(over) * 0.55f / size[k] + 1)) * size[k] * (over < 0 ? -1.0f : 1.0f);
        p[k] = p[k] + off[k] + rubber;
      }
  }
  SetContentPosition(p);
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEvent& e) {
  if (wheel_step == 0 || e.wheel == 0 || dragging_ || !content.Get()) return;
  vec2 p = ContentPosition();
  const float move = wheel_step * static_cast<float>(e.wheel);
  // Away from the user shows what lies above (or to the left), as a drag down would.
  if (vertical)
    p.y -= move;
  else if (horizontal)
    p.x += move;
  else
    return;
  p += BoundsOffset(p);
  StopMovement();
  SetContentPosition(p);
}

void ScrollRect::Animate(float dt) {
  Rect* c = content.Get();
  if (!c || dt <= 0) return;
  vec2 p = ContentPosition();
  if (dragging_) {
    if (inertia) velocity_ = glm::mix(velocity_, (p - previous_) / dt, std::min(1.0f, dt * 10));
    previous_ = p;
    return;
  }
  vec2 off = BoundsOffset(p);
  for (int k = 0; k < 2; ++k) {
    if (movement_type == Movement::Elastic && off[k] != 0) {
      // Springs back within about `elasticity` seconds.
      float step = off[k] * std::min(1.0f, dt / std::max(elasticity, 1e-3f));
      p[k] += step;
      velocity_[k] = 0;
      if (std::abs(off[k] - step) < 0.01f) p[k] += off[k] - step;
    } else if (inertia && velocity_[k] != 0) {
      velocity_[k] *= std::pow(deceleration_rate, dt);
      if (std::abs(velocity_[k]) < 1) velocity_[k] = 0;
      p[k] += velocity_[k] * dt;
    } else {
      velocity_[k] = 0;
    }
  }
  if (movement_type == Movement::Clamped) {
    vec2 o = BoundsOffset(p);
    p += o;
    for (int k = 0; k < 2; ++k)
      if (o[k] != 0) velocity_[k] = 0;
  }
  if (!horizontal) p.x = ContentPosition().x;
  if (!vertical) p.y = ContentPosition().y;
  if (p != ContentPosition()) SetContentPosition(p);
  previous_ = p;
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movement_type", &ScrollRect::movement_type)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("deceleration_rate", &ScrollRect::deceleration_rate)
      .Field("clip_content", &ScrollRect::clip_content)
      .Field("wheel_step", &ScrollRect::wheel_step);
}

// ---- Grid ----

void GridLayoutGroup::Arrange(const vec2& size) {
  std::vector<Rect*> cells;
  for (Object* c : object().Children())
    if (c->ActiveSelf())
      if (Rect* r = c->Get<Rect>()) cells.push_back(r);
  int n = static_cast<int>(cells.size());
  if (n == 0) return;
  auto fit = [](float avail, float cell, float gap) {
    return std::max(
        1, static_cast<int>(std::floor((avail + gap + 1e-3f) / std::max(cell + gap, 1e-3f))));
  };
  int count = std::max(1, constraint_count);
  int cols = 1, rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = count;
    rows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    cols = (n + rows - 1) / rows;
  } else if (start_axis == Axis::Horizontal) {
    cols = fit(size.x - padding.x - padding.y, cell_size.x, spacing.x);
    rows = (n + cols - 1) / cols;
  } else {
    rows = fit(size.y - padding.z - padding.w, cell_size.y, spacing.y);
    cols = (n + rows - 1) / rows;
  }
  for (int i = 0; i < n; ++i) {
    int col = start_axis == Axis::Horizontal ? i % cols : i / rows;
    int row = start_axis == Axis::Horizontal ? i / cols : i % rows;
    Rect* r = cells[static_cast<size_t>(i)];
    r->anchor_min = r->anchor_max = vec2(0, 1);
    r->size_delta = cell_size;
    r->anchored_position = vec2(
        padding.x + static_cast<float>(col) * (cell_size.x + spacing.x) + cell_size.x * r->pivot.x,
        -(padding.z + static_cast<float>(row) * (cell_size.y + spacing.y) +
          cell_size.y * (1 - r->pivot.y)));
  }
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Field("cell_size", &GridLayoutGroup::cell_size)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("padding", &GridLayoutGroup::padding)
      .Field("start_axis", &GridLayoutGroup::start_axis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraint_count", &GridLayoutGroup::constraint_count);
}

// ---- Input field ----

namespace {
// The first n characters.
std::string Cut(const std::string& s, size_t n) { return s.substr(0, Utf8Offset(s, n)); }

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
bool IsAsciiAlnum(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

std::string InputField::Filter(std::string_view v, bool leading) const {
  std::string out;
  for (size_t i = 0; i < v.size();) {
    const size_t from = i;
    char32_t c = 0;
    if (!NextUtf8(v, i, c) || IsControl(c)) continue;
    bool takes = true;
    switch (content_type) {
      case ContentType::IntegerNumber:
        takes = (c >= '0' && c <= '9') || (c == '-' && leading && out.empty());
        break;
      case ContentType::Alphanumeric:
        takes = IsAsciiAlnum(c);
        break;
      case ContentType::Standard:
      case ContentType::Password:
        break;
    }
    if (takes) out.append(v.substr(from, i - from));
  }
  return out;
}

std::string InputField::DisplayText() const {
  if (content_type != ContentType::Password) return text;
  std::string dots;
  for (size_t i = 0, n = Utf8Count(text); i < n; ++i) dots += "\u2022";
  return dots;
}

void InputField::OnStart() {
  // Typed text is shown as typed, markup and all, inside the entry.
  if (Text* t = text_component.Get()) {
    t->rich_text = false;
    t->entry.on = true;
  }
  caret_ = static_cast<int>(Utf8Count(text));
  Show();
}

void InputField::Show() {
  const std::string shown = DisplayText();
  if (Text* t = text_component.Get()) {
    const size_t at = Utf8Offset(shown, caret_);
    t->text = shown.substr(0, at) + composition_ + shown.substr(at);
    const int composed = static_cast<int>(Utf8Count(composition_));
    t->entry.caret = focused_ ? caret_ + std::min(composition_cursor_, composed) : -1;
    t->entry.composed_from = caret_;
    t->entry.composed_to = caret_ + composed;
    if (!focused_) t->entry.caret_shown = false;
  }
  if (Object* p = placeholder.Get()) p->SetActive(text.empty() && composition_.empty());
}

void InputField::Change(std::string value, int caret) {
  const bool differs = value != text;
  text = std::move(value);
  caret_ = std::clamp(caret, 0, static_cast<int>(Utf8Count(text)));
  changed_ = true;
  Show();
  if (differs) {
    auto bindings = on_value_changed;
    InvokeAll(bindings, MethodArg(text));
  }
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  std::string v = Filter(value, true);
  if (character_limit > 0) v = Cut(v, static_cast<size_t>(character_limit));
  text = std::move(v);
  caret_ = static_cast<int>(Utf8Count(text));
  Show();
}

void InputField::SetText(const std::string& value) {
  std::string v = Filter(value, true);
  if (character_limit > 0) v = Cut(v, static_cast<size_t>(character_limit));
  const int end = static_cast<int>(Utf8Count(v));
  Change(std::move(v), end);
}

void InputField::Insert(std::string_view utf8) {
  std::string add = Filter(utf8, caret_ == 0 && !text.starts_with('-'));
  if (character_limit > 0) {
    const size_t have = Utf8Count(text), limit = static_cast<size_t>(character_limit);
    add = Cut(add, have >= limit ? 0 : limit - have);
  }
  if (add.empty()) return;
  std::string v = text;
  v.insert(Utf8Offset(v, caret_), add);
  Change(std::move(v), caret_ + static_cast<int>(Utf8Count(add)));
}

void InputField::Edit(EditKey key) {
  const int n = static_cast<int>(Utf8Count(text));
  std::string v = text;
  switch (key) {
    case EditKey::Backspace:
      if (caret_ == 0) return;
      v.erase(Utf8Offset(v, caret_ - 1), Utf8Offset(v, caret_) - Utf8Offset(v, caret_ - 1));
      Change(std::move(v), caret_ - 1);
      return;
    case EditKey::Delete:
      if (caret_ >= n) return;
      v.erase(Utf8Offset(v, caret_), Utf8Offset(v, caret_ + 1) - Utf8Offset(v, caret_));
      Change(std::move(v), caret_);
      return;
    case EditKey::Left:
      Change(std::move(v), caret_ - 1);
      return;
    case EditKey::Right:
      Change(std::move(v), caret_ + 1);
      return;
    case EditKey::Home:
      Change(std::move(v), 0);
      return;
    case EditKey::End:
      Change(std::move(v), n);
      return;
    default:
      return;
  }
}

void InputField::SetComposition(std::string_view utf8, int cursor) {
  if (composition_ == utf8 && composition_cursor_ == cursor) return;
  composition_ = std::string(utf8);
  composition_cursor_ = std::max(0, cursor);
  changed_ = true;
  Show();
}

void InputField::SetFocused(bool focused, double now) {
  focused_ = focused;
  composition_.clear();
  composition_cursor_ = 0;
  if (focused) caret_ = static_cast<int>(Utf8Count(text));
  changed_ = false;
  blink_start_ = now;
  Show();
  Blink(now);
}

void InputField::Blink(double now) {
  if (changed_) {
    blink_start_ = now;
    changed_ = false;
  }
  if (Text* t = text_component.Get())
    t->entry.caret_shown =
        focused_ && static_cast<long long>((now - blink_start_) / kBlinkSeconds) % 2 == 0;
}

void InputField::EndEdit() {
  auto bindings = on_end_edit;
  InvokeAll(bindings, MethodArg(text));
}

void InputField::OnPointerClick(const PointerEvent&) {
  if (auto* ui = world().GetSystem<UiSystem>()) ui->SetFocus(this);
}

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Field("text", &InputField::text)
      .Field("character_limit", &InputField::character_limit)
      .Field("content_type", &InputField::content_type)
      .Field("interactable", &InputField::interactable)
      .Field("text_component", &InputField::text_component)
      .Field("placeholder", &InputField::placeholder)
      .Field("on_value_changed", &InputField::on_value_changed)
      .Field("on_end_edit", &InputField::on_end_edit);
}

}  // namespace ps
