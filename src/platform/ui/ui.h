#pragma once
// ui/: canvases, rectangles, widgets, pointer events, text layout (text_layout.h) and the
// on-screen move stick (touch_stick.h); the UI fills the renderer's draw list. May use
// base/, scene/ and render/.
//
// The user interface: canvases in screen space, rectangles, widgets, pointer events and
// the draw list. Canvas units have their origin at the canvas's bottom left with y up; a
// canvas is the screen divided by its scale factor. Screen points are pixels with the origin
// at the top left (like the pointer and the draw list).
//
// A mesh under a canvas (an item's model under a button) is part of the UI: drawn in the
// canvas's order (over what comes before it, under what comes after it, a dialog above it
// covers it), clipped by the scroll views it lies in, in canvas units (x right, y up, z into
// the screen; a model 100 units across is 100 canvas units wide), lit and reflecting as if it
// stood in front of the canvas's camera. It takes no pointer events.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"
#include "platform/ui/text_layout.h"

namespace ps {

class Camera;
class Canvas;
class MeshRenderer;

struct PointerEvent {
  vec2 position{0};  // screen pixels
  vec2 delta{0};     // the pointer's movement in the last frame, screen pixels
  vec2 press_position{0};
  Handle<Object> hit;  // the raycast target under the pointer
  int wheel = 0;       // a wheel event's notches, positive away from the user
};

// Implemented by components that take presses. An event goes to the first object, from
// the target up through its parents, that has an active one, and there to all of them.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  // False lets the event pass on to the parents (a button that is not interactable).
  virtual bool AcceptsPointer() const { return true; }
};

// Implemented by components that take drags (a scroll view, a pager on the same object).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

// Implemented by components that the mouse wheel scrolls; the wheel goes to the first object,
// from the target under the pointer up through its parents, that has one.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(const PointerEvent&) {}
};

// A 2D affine map (canvas units) as a 3x3 matrix.
using Affine = glm::mat3;

// The rectangle of a UI object. The object's transform keeps its rotation (about z) and
// scale; its local position is set from the rectangle by each layout (a change made to the
// local position from outside, by a tween, is taken over as the anchored position).
class Rect : public Component {
 public:
  vec2 anchor_min{0.5f}, anchor_max{0.5f};  // fractions of the parent's rectangle
  vec2 pivot{0.5f};                         // fraction of the own rectangle
  vec2 anchored_position{0};                // pivot from the anchor reference point
  vec2 size_delta{100};                     // size beyond the anchors' span
  // Shrinks the rectangle with all it holds, about its pivot, when it would reach within
  // fit_margin of its parent's edges (a window laid out for a larger screen in a small
  // one). The shrinking is the layout's own: the transform's scale stays free for tweens.
  bool fit = false;
  vec2 fit_margin{0};

  void SetAnchoredPosition(const vec2& p);
  void SetSizeDelta(const vec2& s) { size_delta = s; }

  // From the last layout (the UI lays out every frame, and on Tap and UiSystem::Layout).
  vec2 Size() const { return max_ - min_; }
  vec2 LocalMin() const { return min_; }  // own rectangle around the pivot
  vec2 LocalMax() const { return max_; }
  // What the fit shrank it by at the last layout (1: not at all).
  float FitScale() const { return fit_scale_; }
  const Affine& ToCanvas() const { return to_canvas_; }
  // Top-left, top-right, bottom-right, bottom-left in screen pixels.
  std::array<vec2, 4> ScreenCorners() const;
  vec2 ScreenCenter() const;
  bool ContainsScreenPoint(const vec2& screen) const;
  // The point of the own rectangle's space (around the pivot) under a screen point.
  bool ScreenToLocal(const vec2& screen, vec2& local) const;
  Canvas* GetCanvas() const { return canvas_.Get(); }

  static void Describe(TypeBuilder<Rect>& t);

 private:
  friend class UiSystem;
  friend class ScrollRect;
  vec2 min_{0}, max_{0};
  vec2 laid_anchored_{0};  // the anchored position the last layout placed
  float fit_scale_ = 1;
  Affine to_canvas_{1};
  Handle<Canvas> canvas_;
  vec2 written_{0};
  bool has_written_ = false;
};

// Maps a reference resolution to the screen.
class CanvasScaler : public Component {
 public:
  // ScaleWithScreenSize blends the width and height ratios by match_width_or_height; Expand
  // takes the smaller, so the whole reference area fits in any window.
  enum class Mode { ConstantPixelSize, ScaleWithScreenSize, Expand };
  Mode mode = Mode::ScaleWithScreenSize;
  vec2 reference_resolution{800, 600};
  float match_width_or_height = 0;  // 0 width, 1 height, between: a blend of both
  float scale_factor = 1;           // constant pixel size

  float Factor(float screen_w, float screen_h) const;
  static void Describe(TypeBuilder<CanvasScaler>& t);
};

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  RenderMode render_mode = RenderMode::ScreenSpaceOverlay;
  std::string camera;  // the object name of the camera for world conversions
  int sorting_order = 0;

  float ScaleFactor() const;
  vec2 Size() const;  // canvas units
  vec2 ScreenToCanvas(const vec2& screen) const;
  vec2 CanvasToScreen(const vec2& canvas) const;
  // The named camera, else the main one.
  Camera* GetCamera() const;
  // A world point through the camera, in canvas units; false when it lies behind it.
  bool WorldToCanvas(const vec3& world, vec2& out) const;

  // The UI system lays out the canvases that are live.
  void OnEnabled() override;
  void OnDisabled() override;
  static void Describe(TypeBuilder<Canvas>& t);
};

// A quad in the own rectangle's space, before effects and the move to the screen.
struct LocalQuad {
  vec2 min, max;
  vec2 uv_min{0}, uv_max{1};  // (0, 0) at the picture's top left
  Color color{1};
  const Texture* texture = nullptr;
};

// Something drawn and hit: image, raw image, text.
class Graphic : public Component {
 public:
  Color color{1};
  bool raycast_target = true;

  void SetAlpha(float a) { color.a = a; }
  // Appends what it draws in its own rectangle's space.
  virtual void Populate(const vec2& rect_min, const vec2& rect_max, float pixel_scale,
                        std::vector<LocalQuad>& out);
  // Appends its outline's shapes (white, in the graphic's alpha) when it draws its own
  // outline for an Outline on its object; false when it leaves that to copies of itself.
  virtual bool PopulateOutline(const vec2&, const vec2&, float, std::vector<LocalQuad>&) {
    return false;
  }
  static void Describe(TypeBuilder<Graphic>& t);
};

// A sprite, or a plain colour. A sprite with a border (Texture::border) is sliced: its edges
// keep their size, a sprite pixel to a canvas unit, and only its middle stretches, so that a
// frame's corners stay round on a rectangle of any shape.
class Image : public Graphic {
 public:
  TexturePtr sprite;  // none: a plain colour
  // The part of the rectangle inside the sprite's border (all of it without one).
  void Inner(const vec2& rmin, const vec2& rmax, vec2& inner_min, vec2& inner_max) const;
  // The part of the rectangle inside the sprite's padding, where what it holds keeps.
  void Content(const vec2& rmin, const vec2& rmax, vec2& content_min, vec2& content_max) const;
  void Populate(const vec2& rmin, const vec2& rmax, float scale,
                std::vector<LocalQuad>& out) override;
  static void Describe(TypeBuilder<Image>& t);
};

// A texture through a texture-coordinate rectangle (x, y, w, h; y from the picture's
// bottom); outside the picture its edge pixels repeat.
class RawImage : public Graphic {
 public:
  TexturePtr texture;
  vec4 uv_rect{0, 0, 1, 1};
  void Populate(const vec2& rmin, const vec2& rmax, float scale,
                std::vector<LocalQuad>& out) override;
  static void Describe(TypeBuilder<RawImage>& t);
};

class Text : public Graphic {
 public:
  std::string text;
  std::string font = "Arial.ttf";
  float font_size = 14;
  text::Align alignment = text::Align::UpperLeft;
  float line_spacing = 1;
  bool rich_text = true;
  // Multiplies the sizes of <size=N> markup, for texts whose sizes were chosen for a smaller
  // reference screen.
  float markup_size_scale = 1;
  bool wrap = true;
  // Smaller, down to min_size, where the words would not fit the rectangle at font_size (a
  // longer translation): its markup sizes shrink alike.
  bool best_fit = false;
  float min_size = 12;

  // Set by the entry field that shows this text: the text stays inside its rectangle,
  // scrolled sideways so that the caret's place is in view.
  struct EntryView {
    bool on = false;
    int caret = -1;            // the caret's place (characters); -1: none, scrolled to the start
    bool caret_shown = false;  // drawn now (it blinks)
    int composed_from = 0, composed_to = 0;  // characters underlined: an input method's text
  };
  EntryView entry;

  // The layout in the own rectangle at a pixel scale (cached while nothing changes).
  const text::Layout& GetLayout(const vec2& box, float pixel_scale);
  void Populate(const vec2& rmin, const vec2& rmax, float scale,
                std::vector<LocalQuad>& out) override;
  // An Outline on the object is drawn as each glyph grown by its distance, so that it is as
  // wide on every side of every stroke.
  bool PopulateOutline(const vec2& rmin, const vec2& rmax, float scale,
                       std::vector<LocalQuad>& out) override;
  // The width of that outline in pixels at a pixel scale, 0 without one.
  float OutlinePixels(float pixel_scale) const;
  static void Describe(TypeBuilder<Text>& t);

 private:
  struct CacheKey {
    std::string text, font;
    float size = 0;
    vec2 box{-1};
    float scale = 0;
    text::Align align{};
    float spacing = 0;
    bool rich = false, wrap = false;
    float tag_scale = 1;
    bool best_fit = false;
    float min_size = 0;
    text::CjkFace cjk{};
    float outline = 0;
    std::uint64_t epoch = 0;
    bool operator==(const CacheKey&) const = default;
  };
  // Quads of an entry: moved by the sideways scroll and cut at the rectangle's sides, then
  // the composition's underline and the caret.
  void PopulateEntry(const text::Layout& l, const vec2& rmin, const vec2& rmax, float scale,
                     size_t first, std::vector<LocalQuad>& out);
  CacheKey cache_key_;
  text::Layout cache_;
  float scroll_ = 0;  // layout units an entry's text is moved to the left
};

// Drawn copies of the object's graphic behind it, offset by effect_distance (canvas units).
class UiShadow : public Component {
 public:
  Color effect_color{0, 0, 0, 0.5f};
  vec2 effect_distance{1, -1};
  virtual void Offsets(std::vector<vec2>& out) const { out.push_back(effect_distance); }
  static void Describe(TypeBuilder<UiShadow>& t);
};

// Around a text: each glyph grown by the larger of the distance's two sides (see
// Text::PopulateOutline). Around another graphic: four copies, one to each corner.
class Outline : public UiShadow {
 public:
  void Offsets(std::vector<vec2>& out) const override;
  static void Describe(TypeBuilder<Outline>& t);
};

class Button : public Component, public PointerHandler {
 public:
  bool interactable = true;
  std::vector<Binding> on_click;
  std::vector<Binding> on_pointer_down;
  std::vector<Binding> on_pointer_up;
  std::vector<std::function<void()>> click_callbacks, down_callbacks, up_callbacks;

  // What a click does, also from code.
  void Click();
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override { Click(); }
  bool AcceptsPointer() const override { return interactable; }
  static void Describe(TypeBuilder<Button>& t);
};

class Toggle : public Component, public PointerHandler {
 public:
  bool is_on = true;
  bool interactable = true;
  Handle<Object> graphic;                 // shown while on
  std::vector<Binding> on_value_changed;  // called with 1 or 0
  std::vector<std::function<void(bool)>> callbacks;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(const PointerEvent&) override { SetIsOn(!is_on); }
  bool AcceptsPointer() const override { return interactable; }
  void OnStart() override { ShowGraphic(); }
  static void Describe(TypeBuilder<Toggle>& t);

 private:
  void ShowGraphic();
};

class Slider : public Component, public PointerHandler, public DragHandler {
 public:
  float value = 0;
  float min_value = 0, max_value = 1;
  bool whole_numbers = false;
  bool interactable = true;
  Handle<Rect> fill_rect;                 // its right edge follows the value
  std::vector<Binding> on_value_changed;  // called with the value
  std::vector<std::function<void(float)>> callbacks;

  float NormalizedValue() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Puts the fill where the value says.
  void UpdateFill();
  void OnPointerDown(const PointerEvent& e) override { FromPointer(e); }
  void OnDrag(const PointerEvent& e) override { FromPointer(e); }
  bool AcceptsPointer() const override { return interactable; }
  static void Describe(TypeBuilder<Slider>& t);

 private:
  void FromPointer(const PointerEvent& e);
};

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };
  Handle<Rect> content;
  Handle<Rect> viewport;  // none: the own rectangle
  bool horizontal = true, vertical = true;
  Movement movement_type = Movement::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float deceleration_rate = 0.135f;  // velocity kept after a second
  bool clip_content = true;          // children are drawn and hit only inside the view
  float wheel_step = 60;             // canvas units a wheel notch moves the content; 0: none

  void StopMovement() { velocity_ = vec2(0); }
  vec2 Velocity() const { return velocity_; }
  bool Dragging() const { return dragging_; }
  vec2 ContentPosition() const;  // the content's anchored position
  void SetContentPosition(const vec2& p);
  // 0 to 1 across the scrollable range on each axis.
  vec2 NormalizedPosition() const;
  void SetNormalizedPosition(const vec2& n);

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  // Along the scroll axis (vertical, else horizontal), kept inside the bounds.
  void OnScroll(const PointerEvent& e) override;
  // Inertia and the pull back inside the bounds (the UI system calls it each frame).
  void Animate(float dt);
  static void Describe(TypeBuilder<ScrollRect>& t);

 private:
  Rect* View() const;
  // How far the content must move to sit inside the view (canvas units).
  vec2 BoundsOffset(const vec2& position) const;
  vec2 Range() const;
  bool dragging_ = false;
  vec2 velocity_{0};
  vec2 drag_start_content_{0};
  vec2 drag_start_pointer_{0};
  vec2 previous_{0};
};

// Places the active children in a grid of cells from the top left.
class GridLayoutGroup : public Component {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  vec2 cell_size{100};
  vec2 spacing{0};
  vec4 padding{0};  // left, right, top, bottom
  Axis start_axis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraint_count = 2;

  // Sets the children's rectangles for a grid rectangle of the given size.
  void Arrange(const vec2& size);
  static void Describe(TypeBuilder<GridLayoutGroup>& t);
};

// A text entry. Its value is apart from what it shows (a password shows dots). While it has
// the UI's focus it takes the typing at its caret and shows the caret blinking.
class InputField : public Component, public PointerHandler {
 public:
  // Standard and Password take any text but control characters; Alphanumeric takes A-Z,
  // a-z and 0-9; IntegerNumber digits and a leading minus.
  enum class ContentType { Standard, Password, IntegerNumber, Alphanumeric };
  std::string text;
  int character_limit = 0;  // characters; 0 is no limit
  ContentType content_type = ContentType::Standard;
  bool interactable = true;
  Handle<Text> text_component;
  Handle<Object> placeholder;             // shown while the value and the composition are empty
  std::vector<Binding> on_value_changed;  // with the value
  std::vector<Binding> on_end_edit;       // with the value

  static constexpr double kBlinkSeconds = 0.5;  // the caret's on and off time

  const std::string& Value() const { return text; }
  // Filters by the content type, cuts at the limit, shows it and tells on_value_changed; the
  // caret goes to the end.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  // Typed (or pasted) text at the caret: what the content type takes, as much as the limit
  // leaves room for.
  void Insert(std::string_view utf8);
  // Backspace, Delete, Left, Right, Home, End; the others do nothing here.
  void Edit(EditKey key);
  // What an input method composes, shown at the caret but not part of the value yet.
  void SetComposition(std::string_view utf8, int cursor);
  int Caret() const { return caret_; }  // characters from the start of the value
  void EndEdit();
  std::string DisplayText() const;
  bool AcceptsPointer() const override { return interactable; }
  void OnPointerClick(const PointerEvent&) override;
  void OnStart() override;
  static void Describe(TypeBuilder<InputField>& t);

 private:
  friend class UiSystem;
  // The UI's focus came or went at real time `now`.
  void SetFocused(bool focused, double now);
  // Shows the caret or not by the time since the last change.
  void Blink(double now);
  // What the content type takes of the text; `leading`: it goes at the start of the value.
  std::string Filter(std::string_view value, bool leading) const;
  void Change(std::string value, int caret);
  void Show();
  int caret_ = 0;
  std::string composition_;
  int composition_cursor_ = 0;
  bool focused_ = false;
  bool changed_ = false;  // since the last blink: the caret starts its on time again
  double blink_start_ = 0;
};

// Lays out the canvases, dispatches the pointer and fills the draw list.
class UiSystem : public System {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

  void Input(World& w) override;
  void Animate(World& w, float dt) override;
  void SceneLoaded(World&) override { track_ = {}; }

  void Layout();
  // The top-most raycast target under a screen point, or nullptr.
  Object* Raycast(const vec2& screen);
  // One frame's pointer through press, release, click and drag; returns the object whose
  // handler took a click, if any.
  Object* Dispatch(const PointerState& pointer);
  void BuildDrawList(UiDrawList& out);

  // The wheel's notches at a screen point, to the scroll handler under it.
  void Wheel(const vec2& screen, int notches);
  // The frame's typing to the focused entry: text and editing keys in order (Return ends the
  // entry, Tab moves to the next entry under the same child of the canvas), the
  // composition, the caret's blink.
  void Type(const InputState& input);
  InputField* Focused() const { return focused_.Get(); }
  void SetFocus(InputField* field);
  // Takes the focus from an entry under `root` (a dialog that closes).
  void ReleaseFocusUnder(const Object& root);

  // Pixels the pointer must move before a press becomes a drag.
  static constexpr float kDragThreshold = 10;

  // What the last layout placed, in draw order, for tools that look over a screen (what
  // covers what, what a label stands on).
  struct PlacedGraphic {
    Graphic* graphic;
    Affine to_canvas;   // the own rectangle's space to canvas units
    vec2 min, max;      // the own rectangle around its pivot
    float scale;        // screen pixels per canvas unit
    float pixel_scale;  // pixels per unit of its own rectangle, for its glyphs
    int clip;           // index into PlacedClips(), or -1
    float screen_h;
    // A point of the own rectangle's space in screen pixels.
    vec2 ToScreen(const vec2& local) const;
  };
  struct PlacedModel {
    size_t first_graphic;  // drawn over PlacedGraphics()[0, first_graphic)
    int clip;
    float scale;
    mat4 from_world;  // world space to canvas units (with the fits of the rectangles above)
    std::vector<Handle<MeshRenderer>> meshes;
  };
  std::vector<PlacedGraphic> PlacedGraphics() const;
  std::vector<PlacedModel> PlacedModels() const;
  const std::vector<UiClip>& PlacedClips() const { return clips_; }

 private:
  struct Element {
    Handle<Graphic> graphic;
    Affine to_canvas;
    Affine from_canvas;  // zero when scaled to nothing
    vec2 min, max;
    float scale;  // canvas scale factor
    float raster;  // pixels per unit of its own rectangle: the scale and the fits above it
    float screen_h;
    int clip;  // index into clips_, or -1
  };
  // Meshes of one model, drawn after elements_[0, first_element).
  struct ModelSlot {
    std::uint64_t root = 0;  // serial of the model's top object
    Handle<Canvas> canvas;
    size_t first_element = 0;
    int clip = -1;
    float scale = 1;
    std::vector<Handle<MeshRenderer>> meshes;
    mat4 fit{1};  // canvas units as the transforms place them to where the fits put them
  };
  // The fits of the rectangles above the node being laid out.
  struct Fit {
    mat4 move{1};  // as ModelSlot::fit
    float scale = 1;
  };
  void LayOutNode(Object& o, const vec2& pmin, const vec2& pmax, const Affine& parent,
                  Canvas& canvas, float scale, int clip);
  void AddModel(const ModelSlot& slot, UiDrawList& out);
  void FocusNext();
  bool Hit(const Element& e, const vec2& screen) const;

  World& world_;
  std::vector<Element> elements_;  // draw order
  std::vector<UiClip> clips_;      // screen pixels
  std::vector<Handle<ScrollRect>> scrolls_;
  std::vector<Graphic*> graphics_;  // scratch of LayOutNode
  std::vector<MeshRenderer*> meshes_;  // scratch of LayOutNode
  std::vector<ModelSlot> models_;      // draw order
  std::vector<Handle<Canvas>> canvases_;
  std::uint64_t model_root_ = 0;  // the model LayOutNode is inside, by serial; 0 none
  Fit fit_;                       // of the node LayOutNode is at
  mat4 canvas_from_world_{1};     // of the canvas LayOutNode is in
  friend class Canvas;
  std::vector<Canvas*> live_canvases_;  // active and enabled, in no order

 public:
  // The registrations of the components a node's layout looks for.
  struct PartTypes {
    const TypeInfo* graphic = nullptr;
    const TypeInfo* mesh = nullptr;
    const TypeInfo* rect = nullptr;
    const TypeInfo* scroll = nullptr;
    const TypeInfo* slider = nullptr;
    const TypeInfo* grid = nullptr;
  };

 private:
  PartTypes part_types_;
  struct Track {
    bool active = false;
    bool dragging = false;
    bool click = false;
    vec2 press{0};
    Handle<Object> hit, press_target, drag_target;
  } track_;
  Handle<InputField> focused_;
};

}  // namespace ps
