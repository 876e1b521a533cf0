// The OpenGL 3.3 core renderer: meshes, shadows, particles and the UI's quads.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "platform/render/renderer.h"

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

namespace ps {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat3 u_normal;
uniform vec4 u_uv;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  gl_Position = u_mvp * vec4(a_pos, 1.0);
  v_normal = u_normal * a_normal;
  v_uv = a_uv * u_uv.xy + u_uv.zw;
})";

const char* kMeshFs = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
out vec4 o_color;
void main() {
  vec4 c = u_color * texture(u_tex, v_uv);
  if (u_lit == 1) c.rgb *= u_ambient + u_light * max(dot(normalize(v_normal), u_to_light), 0.0);
  o_color = c;
})";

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

GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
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

GLuint Program(const char* vs, const char* fs) {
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
  };
  struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t last_used = 0;
  };

  GLuint mesh_program = 0, batch_program = 0;
  GLint u_mvp = -1, u_normal = -1, u_uv = -1, u_color = -1, u_lit = -1, u_to_light = -1,
        u_light = -1, u_ambient = -1, u_matrix = -1;
  GpuMesh meshes[6];
  GLuint batch_vao = 0, batch_vbo = 0;
  GLuint samplers[4] = {};  // [clamp][point]
  TexturePtr white, disc;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::uint64_t frame = 0;

  std::vector<BatchVertex> vertices;
  std::vector<Run> runs;

  Gl() {
    mesh_program = Program(kMeshVs, kMeshFs);
    u_mvp = glGetUniformLocation(mesh_program, "u_mvp");
    u_normal = glGetUniformLocation(mesh_program, "u_normal");
    u_uv = glGetUniformLocation(mesh_program, "u_uv");
    u_color = glGetUniformLocation(mesh_program, "u_color");
    u_lit = glGetUniformLocation(mesh_program, "u_lit");
    u_to_light = glGetUniformLocation(mesh_program, "u_to_light");
    u_light = glGetUniformLocation(mesh_program, "u_light");
    u_ambient = glGetUniformLocation(mesh_program, "u_ambient");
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
    glDeleteProgram(mesh_program);
    glDeleteProgram(batch_program);
  }

  // Binds a picture (nullptr: white) to unit 0, uploading it when new or changed.
  void Bind(const Texture* t, bool clamp) {
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->rgba.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
      t = white.get();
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
          const UiClip& c = (*clips)[static_cast<size_t>(r.clip)];
          glEnable(GL_SCISSOR_TEST);
          glScissor(static_cast<GLint>(c.min.x),
                    static_cast<GLint>(static_cast<float>(screen_h) - c.max.y),
                    std::max(0, static_cast<GLsizei>(c.max.x - c.min.x)),
                    std::max(0, static_cast<GLsizei>(c.max.y - c.min.y)));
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

Renderer::Renderer(World&) {}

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
  ++g.frame;
  draw_calls_ = 0;
  int sw = world.ScreenWidth(), sh = world.ScreenHeight();
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  Visible v = Collect(world);
  std::stable_sort(v.cameras.begin(), v.cameras.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (v.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  vec3 to_light(0, 1, 0), light(0), ambient(1);
  if (v.light) {
    to_light = -v.light->transform().Forward();
    light = vec3(v.light->color) * v.light->intensity;
    ambient = vec3(v.light->ambient);
  }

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
      mat4 model;
      float depth;
    };
    std::vector<Item> solid, transparent;
    for (MeshRenderer* r : v.meshes) {
      const Material* m = r->DrawMaterial();
      if (!m || r->mesh == MeshKind::None) continue;
      mat4 model = r->transform().WorldMatrix();
      float depth = (view * model[3]).z;
      (m->transparent ? transparent : solid).push_back({r, m, model, depth});
    }
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(g.mesh_program);
    glUniform3fv(g.u_to_light, 1, &to_light.x);
    glUniform3fv(g.u_light, 1, &light.x);
    glUniform3fv(g.u_ambient, 1, &ambient.x);
    auto draw = [&](const Item& it) {
      mat4 mvp = view_proj * it.model;
      glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
      vec4 uv(it.m->texture_scale, it.m->texture_offset);
      glUniformMatrix4fv(g.u_mvp, 1, GL_FALSE, &mvp[0][0]);
      glUniformMatrix3fv(g.u_normal, 1, GL_FALSE, &normal[0][0]);
      glUniform4fv(g.u_uv, 1, &uv.x);
      glUniform4fv(g.u_color, 1, &it.m->color.x);
      glUniform1i(g.u_lit, it.m->lit && v.light ? 1 : 0);
      g.Bind(it.m->texture.get(), false);
      const Gl::GpuMesh& mesh = g.meshes[static_cast<int>(it.r->mesh)];
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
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
    glUseProgram(g.mesh_program);
    for (const Item& it : transparent) draw(it);
    glDisable(GL_CULL_FACE);

    vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    for (ParticleEmitter* e : v.emitters) {
      const Texture* tex = e->texture ? e->texture.get() : g.disc.get();
      for (const Particle& p : e->Particles()) {
        float h = p.size * 0.5f;
        vec3 rx = right * h, uy = up * h;
        vec3 q[4] = {p.position - rx + uy, p.position + rx + uy, p.position + rx - uy,
                     p.position - rx - uy};
        Color c = e->color;
        c.a *= 1 - p.age / std::max(p.lifetime, 1e-4f);
        g.Quad(q, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c, tex, true, -1);
      }
    }
    g.FlushBatch(view_proj, nullptr, sh);
    glDepthMask(GL_TRUE);
  }

  // The UI on top, in the order given.
  UiDrawList ui;
  CollectUiDraw(world, ui);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const UiQuad& q : ui.quads) {
    vec3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = vec3(q.pos[i], 0);
    g.Quad(p, q.uv, q.color, q.texture, q.clamp, q.clip);
  }
  draw_calls_ += static_cast<int>(g.runs.size());
  g.FlushBatch(
      glm::orthoLH_NO(0.0f, static_cast<float>(sw), static_cast<float>(sh), 0.0f, -1.0f, 1.0f),
      &ui.clips, sh);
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
