#include "platform/render/texture.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"

namespace ps {
namespace {
std::map<std::string, TexturePtr>& Cache() {
  static std::map<std::string, TexturePtr> c;
  return c;
}

// The frames' borders and paddings of an assets folder, read once.
struct Frame {
  vec4 border{0}, padding{0};
};
std::map<std::string, Frame>& Frames(const std::string& file) {
  static std::map<std::string, std::map<std::string, Frame>> by_file;
  auto [it, fresh] = by_file.try_emplace(file);
  if (!fresh || !std::filesystem::exists(file)) return it->second;
  std::ifstream in(file, std::ios::binary);
  const Json j = Json::parse(in, nullptr, false);
  if (!j.is_object()) {
    LogError("borders '" + file + "' is not a JSON object");
    return it->second;
  }
  auto four = [](const Json& v, vec4& out) {
    if (!v.is_array() || v.size() != 4 ||
        !std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); }))
      return false;
    out = vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    return true;
  };
  for (const auto& [path, f] : j.items()) {
    Frame frame;
    if (f.is_object() && four(f.value("border", Json()), frame.border) &&
        four(f.value("padding", Json()), frame.padding))
      it->second[path] = frame;
    else
      LogError("borders '" + file + "': " + path + " needs a border and a padding of four numbers");
  }
  return it->second;
}

// Returns true when the picture must be refused, and only then writes the error. The cap itself is
// allowed: with max_side 8192, 8192 x 8192 passes and 8193 x 1 does not. Both decoders call this
// before narrowing the sizes to int and sizing the pixel buffer, so a header alone cannot cause a
// huge allocation.
bool TooLarge(std::uint64_t w, std::uint64_t h, const PictureLimits& limits, std::string* error) {
  const std::string size = std::to_string(w) + " x " + std::to_string(h) + " pixels";
  const std::string side = std::to_string(limits.max_side);
  if (w == 0 || h == 0) {
    *error = "picture of " + size + " has no pixels";
    return true;
  }
  if (w > static_cast<std::uint64_t>(limits.max_side) ||
      h > static_cast<std::uint64_t>(limits.max_side)) {
    *error = "picture of " + size + " is over the cap of " + side + " x " + side;
    return true;
  }
  return false;
}

bool DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Texture* out,
               std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = std::string("PNG picture does not decode: ") + image.message;
    return false;
  }
  if (TooLarge(image.width, image.height, limits, error)) {
    png_image_free(&image);
    return false;
  }
  // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which computes the byte count from it. libpng then converts whatever the file holds to RGBA.
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
    *error = std::string("PNG picture does not decode: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

// The library only knows the mgr member; the callbacks cast its pointer back to JpegError, so mgr
// must stay first. The jump target is valid only while DecodeJpeg is running.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int warnings;
};

// Called by the library as it reads, scan after scan: ends a picture that has too many.
struct JpegProgress {
  jpeg_progress_mgr mgr;  // first, so the library's pointer is ours
  int max_scans;
};

void JpegCheckScans(j_common_ptr info) {
  auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  // With a cap of 3, scan 3 continues and scan 4 jumps out.
  if (d->input_scan_number <= progress->max_scans) return;
  auto* e = reinterpret_cast<JpegError*>(info->err);
  std::snprintf(e->message, sizeof e->message, "more than %d scans (the cap)",
                progress->max_scans);
  std::longjmp(e->jump, 1);
}

// libjpeg requires that its error_exit never returns, so this keeps the message and jumps back
// into DecodeJpeg.
void JpegFail(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings mean damaged data (a cut-short file decodes as grey): they fail the picture.
void JpegMessage(j_common_ptr info, int level) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  // Negative levels are warnings; trace messages are dropped. Only the first warning's text is
  // kept, while the count goes on.
  if (level < 0 && e->warnings++ == 0) info->err->format_message(info, e->message);
}

// Only plain C objects live in this frame, so the error jump skips no destructor.
bool DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Texture* out,
                std::string* error) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegMessage;
  err.warnings = 0;
  err.message[0] = 0;
  JpegProgress progress{};
  progress.mgr.progress_monitor = JpegCheckScans;
  progress.max_scans = limits.max_scans;
  // The first pass returns 0 and falls through; a jump from a callback lands here again with 1. It
  // has to come before the library calls below, since those can end in JpegFail.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    *error = std::string("JPEG picture does not decode: ") + err.message;
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress.mgr;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (TooLarge(info.image_width, info.image_height, limits, error)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // jpeg_read_header picks default output settings, so this must follow it, and must precede
  // jpeg_start_decompress, which fixes them. The alpha byte is filled as opaque.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline after each row, which moves the target: at width 100,
    // row 2 starts at byte 2 * 100 * 4 = 800.
    JSAMPROW row =
        out->rgba.data() + static_cast<std::size_t>(info.output_scanline) * out->width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Checked after the last row because a warning does not stop decoding; by then the texture is
  // full but the picture is still refused.
  if (err.warnings > 0) {
    *error = std::string("JPEG picture is damaged: ") + err.message;
    return false;
  }
  return true;
}

}  // namespace

// The content decides the format, never a file name. A decoder may leave a half-filled texture
// behind on failure; it is dropped here and null is returned.
TexturePtr DecodePicture(std::span<const std::uint8_t> bytes, std::string* error,
                         const PictureLimits& limits) {
  if (bytes.size() > limits.max_bytes) {
    *error = "picture of " + std::to_string(bytes.size()) + " bytes is over the cap of " +
             std::to_string(limits.max_bytes);
    return nullptr;
  }
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto t = std::make_shared<Texture>();
  bool ok;
  if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin())) {
    ok = DecodePng(bytes, limits, t.get(), error);
  } else if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
    ok = DecodeJpeg(bytes, limits, t.get(), error);
  } else {
    *error = "not a PNG or JPEG picture";
    ok = false;
  }
  return ok ? t : nullptr;
}

// Decoding errors get the path put in front, while a read error is passed on as Files::Read gave
// it. On success the path becomes the texture's name.
TexturePtr LoadPictureFile(std::string_view path, std::string* error, const PictureLimits& limits) {
  auto bytes = Files::Read(path, error, limits.max_bytes);
  if (!bytes) return nullptr;
  TexturePtr t = DecodePicture(*bytes, error, limits);
  if (!t)
    *error = "'" + std::string(path) + "': " + *error;
  else
    t->name = std::string(path);
  return t;
}

bool EncodePng(const Texture& texture, std::vector<std::uint8_t>* out, std::string* error) {
  // The encoder reads width * height * 4 bytes with no length of its own, so the buffer must match
  // exactly.
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.rgba.size() != static_cast<std::size_t>(texture.width) * texture.height * 4) {
    *error = "texture has no pixels or a wrong pixel count";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width);
  image.height = static_cast<png_uint_32>(texture.height);
  image.format = PNG_FORMAT_RGBA;
  // Our PNGs are read back by the game, not handed around: speed over size (a large picture
  // encodes several times faster).
  image.flags = PNG_IMAGE_FLAG_FAST;
  // An opaque picture (every photograph) leaves out the alpha: a quarter less to compress.
  const std::uint8_t* pixels = texture.rgba.data();
  std::vector<std::uint8_t> rgb;
  bool opaque = true;
  // Alpha sits at bytes 3, 7, 11 and so on; the first value other than 255 ends the scan and keeps
  // the RGBA form.
  for (std::size_t i = 3; i < texture.rgba.size() && opaque; i += 4) opaque = texture.rgba[i] == 255;
  if (opaque) {
    // Three of every four bytes remain: a 2 x 2 picture goes from 16 bytes to 12.
    rgb.resize(texture.rgba.size() / 4 * 3);
    for (std::size_t i = 0, o = 0; i < texture.rgba.size(); i += 4, o += 3)
      std::copy_n(&texture.rgba[i], 3, &rgb[o]);
    pixels = rgb.data();
    image.format = PNG_FORMAT_RGB;
  }
  // Room for the worst case, so the picture is compressed once.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, pixels, 0, nullptr)) {
    *error = std::string("PNG encoding failed: ") + image.message;
    out->clear();
    return false;
  }
  // The write replaced size with the bytes really used, so the unused tail is cut off.
  out->resize(size);
  return true;
}

bool SavePng(const Texture& texture, std::string_view path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  // A failed encoding stops here, before the file is touched.
  return EncodePng(texture, &bytes, error) && Files::WriteAtomic(path, bytes, error, 0644);
}

TexturePtr LoadTexture(const std::string& asset_path) {
  if (auto it = Cache().find(asset_path); it != Cache().end()) return it->second;
  // Absolute, so that a relative assets folder is not taken for the data folder.
  std::string file = std::filesystem::absolute(Assets::FilePath(*World::Current(), asset_path));
  PictureLimits limits{64u << 20, 8192};  // our own assets
  std::string error;
  TexturePtr t = LoadPictureFile(file, &error, limits);
  if (!t) {
    LogError("picture '" + asset_path + "' could not be loaded: " + error);
    return nullptr;
  }
  t->name = asset_path;
  const auto& frames =
      Frames(std::filesystem::absolute(Assets::FilePath(*World::Current(), "Textures/borders.json"))
                 .string());
  if (auto f = frames.find(asset_path); f != frames.end()) {
    t->border = f->second.border;
    t->padding = f->second.padding;
  }
  Cache()[asset_path] = t;
  return t;
}

void FieldCodec<TexturePtr>::Read(const JsonValue& v, FieldContext& c, TexturePtr& out) {
  const Json& j = AsJson(v);
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected a picture path");
  out = LoadTexture(j.get<std::string>());
  if (!out) c.Fail("picture '" + j.get<std::string>() + "' could not be loaded");
}

// Drops only the cache's references: textures still held elsewhere stay alive, and the next load
// of their path decodes a separate copy.
void ClearTextureCache() { Cache().clear(); }

}  // namespace ps
