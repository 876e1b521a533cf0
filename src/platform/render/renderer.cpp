// The OpenGL 3.3 core renderer: meshes, shadows, particles and the UI's quads and models.
#include "platform/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/cubemap.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

namespace ps {

namespace {

// The mesh shaders come in variants (see MeshVariant): a material without a picture samples
// none, and only a reflecting one carries the reflection's code. On the software renderer the
// fragment shader is most of a frame, and a branch not taken still costs there.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat3 u_normal;
invariant gl_Position;  // the same depths as the depth pass
out vec3 v_normal;
#ifdef TEXTURED
uniform vec4 u_uv;
out vec2 v_uv;
#endif
#ifdef REFLECTIVE
uniform mat4 u_model;
out vec3 v_world;
#endif
void main() {
  gl_Position = u_mvp * vec4(a_pos, 1.0);
  v_normal = u_normal * a_normal;
#ifdef TEXTURED
  v_uv = a_uv * u_uv.xy + u_uv.zw;
#endif
#ifdef REFLECTIVE
  v_world = (u_model * vec4(a_pos, 1.0)).xyz;
#endif
})";

// Normals, light and reflections in world directions. The reflection mixes the scene's cube
// map over the lit colour; u_view_dir, when not zero, is the one direction of view of a
// parallel projection (the UI's models).
const char* kMeshFs = R"(
in vec3 v_normal;
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
#ifdef REFLECTIVE
in vec3 v_world;
uniform samplerCube u_env;
uniform float u_reflect;
uniform vec3 u_eye;
uniform vec3 u_view_dir;
#endif
out vec4 o_color;
void main() {
#ifdef TEXTURED
  vec4 c = u_color * texture(u_tex, v_uv);
#else
  vec4 c = u_color;
#endif
  vec3 n = normalize(v_normal);
  if (u_lit == 1) c.rgb *= u_ambient + u_light * max(dot(n, u_to_light), 0.0);
#ifdef REFLECTIVE
  vec3 view = u_view_dir != vec3(0.0) ? u_view_dir : normalize(v_world - u_eye);
  c.rgb = mix(c.rgb, texture(u_env, reflect(view, n)).rgb, u_reflect);
#endif
  o_color = c;
})";

// The depth pass: only where solid meshes lie, so that the colour pass shades a pixel about
// once instead of once for every surface drawn over it.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
uniform mat4 u_mvp;
invariant gl_Position;
void main() { gl_Position = u_mvp * vec4(a_pos, 1.0); })";
const char* kDepthFs = R"(#version 330 core
void main() {})";

// Bits of a mesh shader variant.
enum MeshVariant { kTextured = 1, kReflective = 2, kMeshVariants = 4 };

const char* kBatchVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_matrix * vec4(a_pos, 1.0);
  v_uv = a_uv;
  v_color = a_color;
})";

const char* kBatchFs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = v_color * texture(u_tex, v_uv); })";

struct BatchVertex {
  vec3 pos;
  vec2 uv;
  Color color;
};

struct Run {
  const Texture* texture;
  bool clamp;
  int clip;
  GLint first;
  GLsizei count;
};

struct Visible {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleEmitter*> emitters;
  std::vector<BlobShadow*> shadows;
  Light* light = nullptr;
};

template <typename T>
void AddIf(Component* c, std::vector<T*>& out) {
  if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
}

void Walk(Object* o, Visible& v) {
  if (!o->ActiveSelf() || o->IsDestroyed()) return;
  for (auto& c : o->Components()) {
    if (!c->Enabled() || c->IsDestroyed()) continue;
    AddIf(c.get(), v.emitters);
    AddIf(c.get(), v.cameras);
    AddIf(c.get(), v.meshes);
    AddIf(c.get(), v.shadows);
    if (!v.light) v.light = dynamic_cast<Light*>(c.get());
  }
  for (Object* child : o->Children()) Walk(child, v);
}

Visible Collect(World& world) {
  Visible v;
  for (Object* root : world.CurrentScene().Roots()) Walk(root, v);
  return v;
}

// What the 3D pass draws: everything but what the UI draws.
Visible CollectWorld(World& world, const std::vector<const Object*>& ui_roots) {
  Visible all = Collect(world);
  if (ui_roots.empty()) return all;
  auto in_ui = [&](const Component* c) {
    for (const Object* o = &c->object(); o; o = o->Parent())
      if (std::find(ui_roots.begin(), ui_roots.end(), o) != ui_roots.end()) return true;
    return false;
  };
  std::erase_if(all.meshes, in_ui);
  std::erase_if(all.emitters, in_ui);
  std::erase_if(all.shadows, in_ui);
  return all;
}

// The scene's light, as the mesh shader takes it.
struct Lighting {
  vec3 to_light{0, 1, 0};
  vec3 light{0};
  vec3 ambient{1};
  bool on = false;
};

// The six planes of a view's clip volume, to leave out what lies wholly outside it.
struct Frustum {
  vec4 planes[6];
  explicit Frustum(const mat4& view_proj) {
    const glm::mat4 t = glm::transpose(view_proj);  // rows of the matrix
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = t[3] + t[i];
      planes[2 * i + 1] = t[3] - t[i];
    }
  }
  // A sphere round every vertex of the mesh: its centre, and its radius in mesh units, which
  // the model scales by at most its matrix's Frobenius norm (a bound for any turn, scale or
  // shear).
  bool Outside(const mat4& model, float radius) const {
    const glm::mat3 m(model);
    const float r =
        radius * std::sqrt(glm::dot(m[0], m[0]) + glm::dot(m[1], m[1]) + glm::dot(m[2], m[2]));
    for (const vec4& p : planes)
      if (glm::dot(p, model[3]) < -r * glm::length(vec3(p))) return true;
    return false;
  }
};

// Each model in the UI gets its own slice of the depth range, nearer than the one before: its
// parts hide each other, and it covers every model drawn before it whatever their depths.
constexpr float kUiDepth = 4096;  // canvas units either side of the canvas

GLuint Compile(GLenum type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LogError(std::string("shader does not compile: ") + log);
  }
  return s;
}

GLuint Program(const std::string& vs, const std::string& fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) LogError("shader program does not link");
  return p;
}

TexturePtr SoftDisc() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 32;
  t->name = "soft disc";
  t->rgba.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float d =
          glm::length(vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - vec2(16)) /
          16;
      float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
      std::uint8_t* p = &t->rgba[static_cast<size_t>((y * 32 + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(a * 255);
    }
  return t;
}

}  // namespace

struct Renderer::Gl {
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    float radius = 0;  // of the sphere round the origin that holds every vertex
  };
  struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t last_used = 0;
  };

  struct MeshProgram {
    GLuint id = 0;
    GLint u_mvp = -1, u_model = -1, u_normal = -1, u_uv = -1, u_color = -1, u_lit = -1,
          u_to_light = -1, u_light = -1, u_ambient = -1, u_reflect = -1, u_eye = -1,
          u_view_dir = -1;
  };
  MeshProgram mesh_programs[kMeshVariants];
  int mesh_program = -1;  // the variant in use since BeginMeshes, or -1
  GLuint depth_program = 0;
  GLint u_depth_mvp = -1;
  GLuint batch_program = 0;
  GLint u_matrix = -1;
  // The scene's reflection, uploaded while it is the one set.
  CubemapPtr cube;
  std::uint64_t cube_version = 0;
  GLuint cube_id = 0;
  GpuMesh meshes[6];
  GLuint batch_vao = 0, batch_vbo = 0;
  GLuint samplers[4] = {};  // [clamp][point]
  TexturePtr white, disc;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::uint64_t frame = 0;

  std::vector<BatchVertex> vertices;
  std::vector<Run> runs;
  // A fence after each frame drawn. The software renderer keeps a frame's commands and
  // buffers until it has drawn them, and nothing else makes the loop wait for that when it
  // is not paced (an offscreen picture run): without a wait they pile up frame after frame.
  std::deque<GLsync> in_flight;

  Gl() {
    for (int v = 0; v < kMeshVariants; ++v) {
      std::string defines = "#version 330 core\n";
      if (v & kTextured) defines += "#define TEXTURED\n";
      if (v & kReflective) defines += "#define REFLECTIVE\n";
      MeshProgram& p = mesh_programs[v];
      p.id = Program(defines + kMeshVs, defines + kMeshFs);
      for (auto [location, name] :
           {std::pair{&p.u_mvp, "u_mvp"}, {&p.u_model, "u_model"}, {&p.u_normal, "u_normal"},
            {&p.u_uv, "u_uv"}, {&p.u_color, "u_color"}, {&p.u_lit, "u_lit"},
            {&p.u_to_light, "u_to_light"}, {&p.u_light, "u_light"}, {&p.u_ambient, "u_ambient"},
            {&p.u_reflect, "u_reflect"}, {&p.u_eye, "u_eye"}, {&p.u_view_dir, "u_view_dir"}})
        *location = glGetUniformLocation(p.id, name);
      glUseProgram(p.id);
      glUniform1i(glGetUniformLocation(p.id, "u_tex"), 0);
      glUniform1i(glGetUniformLocation(p.id, "u_env"), 1);
    }
    glUseProgram(0);
    depth_program = Program(kDepthVs, kDepthFs);
    u_depth_mvp = glGetUniformLocation(depth_program, "u_mvp");
    batch_program = Program(kBatchVs, kBatchFs);
    u_matrix = glGetUniformLocation(batch_program, "u_matrix");

    for (int k = 1; k < 6; ++k) {
      const MeshData& m = PrimitiveMesh(static_cast<MeshKind>(k));
      std::vector<float> data;
      for (size_t i = 0; i < m.positions.size(); ++i) {
        data.insert(data.end(),
                    {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.normals[i].x,
                     m.normals[i].y, m.normals[i].z, m.uvs[i].x, m.uvs[i].y});
      }
      GpuMesh& g = meshes[k];
      glGenVertexArrays(1, &g.vao);
      glBindVertexArray(g.vao);
      glGenBuffers(1, &g.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STATIC_DRAW);
      glGenBuffers(1, &g.ibo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 2),
                   m.indices.data(), GL_STATIC_DRAW);
      const GLsizei stride = 8 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(6 * sizeof(float)));
      g.count = static_cast<GLsizei>(m.indices.size());
      for (const vec3& p : m.positions) g.radius = std::max(g.radius, glm::length(p));
    }

    glGenVertexArrays(1, &batch_vao);
    glBindVertexArray(batch_vao);
    glGenBuffers(1, &batch_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, batch_vbo);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);

    glGenSamplers(4, samplers);
    for (int i = 0; i < 4; ++i) {
      GLint wrap = (i & 2) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
      GLint filter = (i & 1) ? GL_NEAREST : GL_LINEAR;
      glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_T, wrap);
      glSamplerParameteri(samplers[i], GL_TEXTURE_MIN_FILTER, filter);
      glSamplerParameteri(samplers[i], GL_TEXTURE_MAG_FILTER, filter);
    }
    white = std::make_shared<Texture>();
    white->width = white->height = 1;
    white->rgba = {255, 255, 255, 255};
    disc = SoftDisc();
  }

  ~Gl() {
    if (!SDL_GL_GetCurrentContext()) return;  // the context went first and took everything
    for (auto& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &batch_vao);
    glDeleteBuffers(1, &batch_vbo);
    glDeleteSamplers(4, samplers);
    for (auto& [t, g] : textures) glDeleteTextures(1, &g.id);
    if (cube_id) glDeleteTextures(1, &cube_id);
    for (const MeshProgram& p : mesh_programs) glDeleteProgram(p.id);
    glDeleteProgram(depth_program);
    glDeleteProgram(batch_program);
    for (GLsync f : in_flight) glDeleteSync(f);
  }

  // Waits until at most `frames` drawn frames are unfinished. A fence that does not signal
  // in a second (a lost context) is given up rather than hanging the game.
  void WaitForFrames(size_t frames) {
    while (in_flight.size() > frames) {
      glClientWaitSync(in_flight.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
      glDeleteSync(in_flight.front());
      in_flight.pop_front();
    }
  }

  // A picture with pixels to upload; any other draws as white.
  static bool Drawable(const Texture* t) {
    return t && t->width > 0 && t->height > 0 &&
           t->rgba.size() >= static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
  }

  // Binds a picture (nullptr: white) to unit 0, uploading it when new or changed.
  void Bind(const Texture* t, bool clamp) {
    if (!Drawable(t)) t = white.get();
    GpuTexture& g = textures[t];
    if (!g.id) glGenTextures(1, &g.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (g.version != t->version || g.width != t->width || g.height != t->height) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   t->rgba.data());
      g.version = t->version;
      g.width = t->width;
      g.height = t->height;
    }
    g.last_used = frame;
    glBindSampler(0, samplers[(clamp ? 2 : 0) | (t->point_filter ? 1 : 0)]);
  }

  // Binds the scene's reflection to unit 1, uploading it when new or changed; false when the
  // scene has none.
  bool BindReflection(const CubemapPtr& c) {
    if (!c || c->size <= 0) return false;
    const size_t face_bytes = static_cast<size_t>(c->size) * static_cast<size_t>(c->size) * 4;
    for (const auto& f : c->faces)
      if (f.size() < face_bytes) return false;
    if (!cube_id) glGenTextures(1, &cube_id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_id);
    glBindSampler(1, 0);
    if (cube != c || cube_version != c->version) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      for (int f = 0; f < kCubeFaces; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, c->size, c->size, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, c->faces[static_cast<size_t>(f)].data());
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_CUBE_MAP, axis, GL_CLAMP_TO_EDGE);
      cube = c;
      cube_version = c->version;
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
  }

  // The mesh shader's per-pass values: the light, and where the view comes from (an eye point,
  // or one direction for a parallel view).
  void BeginMeshes(const Lighting& l, const vec3& eye, const vec3& view_dir) {
    for (const MeshProgram& p : mesh_programs) {
      glUseProgram(p.id);
      glUniform3fv(p.u_to_light, 1, &l.to_light.x);
      glUniform3fv(p.u_light, 1, &l.light.x);
      glUniform3fv(p.u_ambient, 1, &l.ambient.x);
      glUniform3fv(p.u_eye, 1, &eye.x);
      glUniform3fv(p.u_view_dir, 1, &view_dir.x);
    }
    mesh_program = -1;
  }

  // One mesh; `model` places it in the world (for the eye's direction), `normal` turns its
  // normals into world directions.
  void DrawMesh(MeshKind kind, const Material& m, const mat4& mvp, const mat4& model,
                const glm::mat3& normal, bool lit, bool reflect) {
    // Without a picture the colour is drawn as with a white one, and without a reflection
    // the lit colour is left as it is: the variants draw the same pixels.
    const Texture* picture = Drawable(m.texture.get()) ? m.texture.get() : nullptr;
    const int variant = (picture ? kTextured : 0) | (reflect && m.reflection > 0 ? kReflective : 0);
    const MeshProgram& p = mesh_programs[variant];
    if (variant != mesh_program) {
      glUseProgram(p.id);
      mesh_program = variant;
    }
    glUniformMatrix4fv(p.u_mvp, 1, GL_FALSE, &mvp[0][0]);
    glUniformMatrix3fv(p.u_normal, 1, GL_FALSE, &normal[0][0]);
    glUniform4fv(p.u_color, 1, &m.color.x);
    glUniform1i(p.u_lit, m.lit && lit ? 1 : 0);
    if (picture) {
      const vec4 uv(m.texture_scale, m.texture_offset);
      glUniform4fv(p.u_uv, 1, &uv.x);
      Bind(picture, false);
    }
    if (variant & kReflective) {
      glUniformMatrix4fv(p.u_model, 1, GL_FALSE, &model[0][0]);
      glUniform1f(p.u_reflect, m.reflection);
    }
    // A mirrored model winds its faces the other way round.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CW : GL_CCW);
    const GpuMesh& mesh = meshes[static_cast<int>(kind)];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
    glFrontFace(GL_CCW);
  }

  // One mesh into the depth buffer only, with its faces culled as DrawMesh culls them.
  void DrawDepth(MeshKind kind, const mat4& mvp, const mat4& model) {
    glUniformMatrix4fv(u_depth_mvp, 1, GL_FALSE, &mvp[0][0]);
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CW : GL_CCW);
    const GpuMesh& mesh = meshes[static_cast<int>(kind)];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
    glFrontFace(GL_CCW);
  }

  // A model of the UI's draw list; returns its draw calls.
  int DrawUiModel(const UiDrawList& ui, size_t index, const Lighting& lighting, bool reflect,
                  int screen_w, int screen_h);

  void Scissor(const UiClip& c, int screen_h) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(c.min.x),
              static_cast<GLint>(static_cast<float>(screen_h) - c.max.y),
              std::max(0, static_cast<GLsizei>(c.max.x - c.min.x)),
              std::max(0, static_cast<GLsizei>(c.max.y - c.min.y)));
  }

  // Pictures unused for a while are dropped, so a freed one cannot linger under its address.
  void EvictUnused() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.last_used > 120 && it->first != white.get() &&
          it->first != disc.get()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Quad(const vec3 (&p)[4], const vec2 (&uv)[4], const Color& c, const Texture* tex, bool clamp,
            int clip) {
    if (runs.empty() || runs.back().texture != tex || runs.back().clamp != clamp ||
        runs.back().clip != clip)
      runs.push_back({tex, clamp, clip, static_cast<GLint>(vertices.size()), 0});
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back({p[i], uv[i], c});
    runs.back().count += 6;
  }

  void FlushBatch(const mat4& matrix, const std::vector<UiClip>* clips, int screen_h) {
    if (!runs.empty()) {
      glUseProgram(batch_program);
      glUniformMatrix4fv(u_matrix, 1, GL_FALSE, &matrix[0][0]);
      glBindVertexArray(batch_vao);
      glBindBuffer(GL_ARRAY_BUFFER, batch_vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
                   vertices.data(), GL_STREAM_DRAW);
      for (const Run& r : runs) {
        if (clips && r.clip >= 0 && static_cast<size_t>(r.clip) < clips->size()) {
          Scissor((*clips)[static_cast<size_t>(r.clip)], screen_h);
        } else {
          glDisable(GL_SCISSOR_TEST);
        }
        Bind(r.texture, r.clamp);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    vertices.clear();
    runs.clear();
  }
};

int Renderer::Gl::DrawUiModel(const UiDrawList& ui, size_t index, const Lighting& lighting,
                              bool reflect, int screen_w, int screen_h) {
  Gl& g = *this;
  const UiModel& model = ui.models[index];
  const float n = static_cast<float>(ui.models.size()), i = static_cast<float>(index);
  glDepthRange(1 - (i + 1) / n, 1 - i / n);
  const float sw = static_cast<float>(screen_w), sh = static_cast<float>(screen_h);
  // Canvas units to the screen: x right, y up, z into it.
  const mat4 proj =
      glm::orthoLH_NO(0.0f, sw / model.scale, 0.0f, sh / model.scale, -kUiDepth, kUiDepth);
  const glm::mat3 to_world = glm::mat3_cast(model.to_world);
  if (model.clip >= 0 && static_cast<size_t>(model.clip) < ui.clips.size())
    g.Scissor(ui.clips[static_cast<size_t>(model.clip)], screen_h);
  else
    glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  g.BeginMeshes(lighting, vec3(0), to_world * vec3(0, 0, 1));
  std::vector<const UiMesh*> transparent;
  int calls = 0;
  auto draw = [&](const UiMesh& m) {
    mat4 world = mat4(to_world) * m.model;
    g.DrawMesh(m.mesh, *m.material, proj * m.model, world,
               to_world * glm::transpose(glm::inverse(glm::mat3(m.model))), lighting.on, reflect);
    ++calls;
  };
  for (const UiMesh& m : model.meshes) {
    if (m.material->transparent)
      transparent.push_back(&m);
    else
      draw(m);
  }
  if (!transparent.empty()) {
    std::stable_sort(transparent.begin(), transparent.end(), [](const UiMesh* a, const UiMesh* b) {
      return a->model[3].z > b->model[3].z;
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const UiMesh* m : transparent) draw(*m);
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_SCISSOR_TEST);
  return calls;
}

Renderer::Renderer(World&) {}

void Renderer::SceneUnloaded(World&) { reflection_.reset(); }

Renderer::~Renderer() = default;

void Renderer::Animate(World&, float dt) {
  // Simulating calls no game code, so the list stands still meanwhile.
  for (ParticleEmitter* e : emitters_)
    if (!e->IsDestroyed()) e->Simulate(dt);
}

void Renderer::EndFrame(World& world) {
  if (!world.Options().headless || screenshots_.empty()) return;
  // Nothing is drawn headless: the picture is the clear colour, so the file still appears.
  Visible v = Collect(world);
  Color clear(0, 0, 0, 1);
  if (!v.cameras.empty())
    clear = (*std::min_element(v.cameras.begin(), v.cameras.end(), [](Camera* a, Camera* b) {
              return a->depth < b->depth;
            }))->clear_color;
  int w = world.ScreenWidth(), h = world.ScreenHeight();
  std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4)
    for (int k = 0; k < 4; ++k)
      pixels[i + static_cast<size_t>(k)] =
          static_cast<std::uint8_t>(Clamp01(clear[k]) * 255 + 0.5f);
  SaveScreenshots(w, h, std::move(pixels));
}

void Renderer::Render(World& world) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window || !SDL_GL_GetCurrentContext()) return;
  if (!gl_) gl_ = std::make_unique<Gl>();
  Gl& g = *gl_;
  // This frame and the one before may be in flight, no more.
  g.WaitForFrames(1);
  ++g.frame;
  draw_calls_ = 0;
  int sw = world.ScreenWidth(), sh = world.ScreenHeight();
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  // The UI first: it says what it draws itself.
  UiDrawList ui;
  CollectUiDraw(world, ui);
  Visible v = CollectWorld(world, ui.roots);
  std::stable_sort(v.cameras.begin(), v.cameras.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (v.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  Lighting lighting;
  if (v.light) {
    lighting.to_light = -v.light->transform().Forward();
    lighting.light = vec3(v.light->color) * v.light->intensity;
    lighting.ambient = vec3(v.light->ambient);
    lighting.on = true;
  }
  const bool reflect = g.BindReflection(reflection_);

  for (size_t ci = 0; ci < v.cameras.size(); ++ci) {
    Camera* cam = v.cameras[ci];
    if (ci == 0) {
      Color c = cam->clear_color;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    mat4 view = cam->ViewMatrix();
    mat4 view_proj = cam->ProjectionMatrix() * view;

    struct Item {
      MeshRenderer* r;
      const Material* m;
      mat4 model, mvp;
      float depth;
    };
    std::vector<Item> solid, transparent;
    const Frustum frustum(view_proj);
    for (MeshRenderer* r : v.meshes) {
      const Material* m = r->DrawMaterial();
      if (!m || r->mesh == MeshKind::None) continue;
      mat4 model = r->transform().WorldMatrix();
      if (frustum.Outside(model, g.meshes[static_cast<int>(r->mesh)].radius)) continue;
      float depth = (view * model[3]).z;
      (m->transparent ? transparent : solid).push_back({r, m, model, view_proj * model, depth});
    }
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Depths of the boxes and planes first: the floors, walls and backdrops that hide most
    // of the picture, at a few vertices each (the vertices are the drawing thread's work, the
    // pixels the others'). Then a pixel hidden by one of them is not shaded. Whatever the
    // depth pass holds, the nearest surface shows and of equally near ones the last drawn,
    // so the picture is the same as drawing every mesh over the ones before it.
    glUseProgram(g.depth_program);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Item& it : solid)
      if (it.r->mesh == MeshKind::Box || it.r->mesh == MeshKind::Plane)
        g.DrawDepth(it.r->mesh, it.mvp, it.model);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const vec3 eye = cam->transform().Position();
    g.BeginMeshes(lighting, eye, cam->orthographic ? cam->transform().Forward() : vec3(0));
    auto draw = [&](const Item& it) {
      g.DrawMesh(it.r->mesh, *it.m, it.mvp, it.model,
                 glm::transpose(glm::inverse(glm::mat3(it.model))), lighting.on, reflect);
      ++draw_calls_;
    };
    for (const Item& it : solid) draw(it);

    // Shadows, transparent meshes and particles blend over the solid scene.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (BlobShadow* s : v.shadows) {
      vec3 p = s->transform().Position();
      p.y = s->height;
      float r = s->radius;
      vec3 q[4] = {p + vec3(-r, 0, r), p + vec3(r, 0, r), p + vec3(r, 0, -r), p + vec3(-r, 0, -r)};
      g.Quad(q, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Color(0, 0, 0, s->opacity), g.disc.get(), true,
             -1);
    }
    glDisable(GL_CULL_FACE);
    g.FlushBatch(view_proj, nullptr, sh);
    glEnable(GL_CULL_FACE);
    g.BeginMeshes(lighting, eye, cam->orthographic ? cam->transform().Forward() : vec3(0));
    for (const Item& it : transparent) draw(it);
    glDisable(GL_CULL_FACE);

    vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    std::vector<DrawnParticle> drawn;
    for (ParticleEmitter* e : v.emitters) {
      const Texture* tex = e->texture ? e->texture.get() : g.disc.get();
      drawn.clear();
      e->Drawn(drawn);
      for (const DrawnParticle& p : drawn) {
        float h = p.size * 0.5f;
        vec3 rx = right * h, uy = up * h;
        vec3 q[4] = {p.position - rx + uy, p.position + rx + uy, p.position + rx - uy,
                     p.position - rx - uy};
        Color c = e->color;
        c.a *= p.alpha;
        g.Quad(q, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c, tex, true, -1);
      }
    }
    g.FlushBatch(view_proj, nullptr, sh);
    glDepthMask(GL_TRUE);
  }

  // The UI on top, in the order given, with its models among its quads.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const mat4 screen =
      glm::orthoLH_NO(0.0f, static_cast<float>(sw), static_cast<float>(sh), 0.0f, -1.0f, 1.0f);
  auto flush_ui = [&] {
    draw_calls_ += static_cast<int>(g.runs.size());
    g.FlushBatch(screen, &ui.clips, sh);
  };
  size_t next_model = 0;
  auto draw_models_before = [&](size_t quad) {
    if (next_model >= ui.models.size() || ui.models[next_model].first_quad > quad) return;
    flush_ui();
    if (next_model == 0) glClear(GL_DEPTH_BUFFER_BIT);  // the 3D pass's depths mean nothing here
    for (; next_model < ui.models.size() && ui.models[next_model].first_quad <= quad; ++next_model)
      draw_calls_ += g.DrawUiModel(ui, next_model, lighting, reflect, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthRange(0, 1);
  };
  for (size_t i = 0; i < ui.quads.size(); ++i) {
    draw_models_before(i);
    const UiQuad& q = ui.quads[i];
    vec3 p[4];
    for (int k = 0; k < 4; ++k) p[k] = vec3(q.pos[k], 0);
    g.Quad(p, q.uv, q.color, q.texture, q.clamp, q.clip);
  }
  draw_models_before(ui.quads.size());
  flush_ui();
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  if (!screenshots_.empty()) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<std::uint8_t> flipped(pixels.size());
    size_t row = static_cast<size_t>(sw) * 4;
    for (int y = 0; y < sh; ++y)
      std::copy_n(&pixels[static_cast<size_t>(sh - 1 - y) * row], row,
                  &flipped[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    SaveScreenshots(sw, sh, std::move(flipped));
  }
  g.EvictUnused();
  SDL_GL_SwapWindow(window);
  g.in_flight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void Renderer::SaveScreenshots(int width, int height, std::vector<std::uint8_t> rgba) {
  Texture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba = std::move(rgba);
  for (auto& path : screenshots_) {
    std::string error;
    // Relative to the working folder, not to the data folder.
    if (!SavePng(picture, std::filesystem::absolute(path).string(), &error)) LogError(error);
  }
  screenshots_.clear();
}

void SetSceneReflection(CubemapPtr cube) {
  World* w = World::Current();
  if (Renderer* r = w ? w->GetSystem<Renderer>() : nullptr) r->SetReflection(std::move(cube));
}

CubemapPtr SceneReflection() {
  World* w = World::Current();
  Renderer* r = w ? w->GetSystem<Renderer>() : nullptr;
  return r ? r->Reflection() : nullptr;
}

void CaptureScreenshot(const std::string& file_path) {
  World* w = World::Current();
  Renderer* r = w ? w->GetSystem<Renderer>() : nullptr;
  if (!r) {
    LogError("no renderer for the screenshot '" + file_path + "'");
    return;
  }
  r->RequestScreenshot(file_path);
}

}  // namespace ps
