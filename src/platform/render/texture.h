#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/reflect.h"

namespace ps {

// A picture in memory, RGBA with 8 bits a channel, row 0 at the top. The renderer uploads
// it when `version` changes.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 1;
  bool point_filter = false;  // no smoothing between pixels
  std::string name;
  // A frame's edges (left, bottom, right, top, in pixels) that keep their size where it is
  // drawn larger or smaller, only its middle stretching; zero: it stretches whole. And its
  // rim, within which what it holds keeps (in pixels the same way). For the pictures of the
  // assets both come from "borders.json" beside them.
  vec4 border{0};
  vec4 padding{0};

  void Touch() { ++version; }
};
using TexturePtr = std::shared_ptr<Texture>;

// A picture by asset path ("Textures/coin.png"), or null.
template <>
struct FieldCodec<TexturePtr> {
  static void Read(const JsonValue& j, FieldContext& c, TexturePtr& out);
};

// A picture from the assets folder ("Textures/logo_en.png"), cached by path, with its border
// and padding from "Textures/borders.json" ({"Textures/ui_panel.png": {"border": [48, 48, 48,
// 48], "padding": [18, 18, 18, 18]}, ...}); nullptr and a logged error when it is missing or
// does not decode.
TexturePtr LoadTexture(const std::string& asset_path);
void ClearTextureCache();

// Caps for pictures from outside (downloads, the data folder): they bound the work a picture
// can ask for, since a small file can describe a lot of it.
struct PictureLimits {
  std::size_t max_bytes = 8u << 20;  // the encoded file
  int max_side = 4096;               // width and height, in pixels
  // Scans of a JPEG: each is a pass over the whole picture. A progressive one from a camera
  // or an editor has about 10; thousands of tiny ones would cost minutes.
  int max_scans = 100;
};

// A PNG or JPEG picture from its encoded bytes; nullptr and a clear error when the bytes
// are not such a picture, are damaged or cut short, or exceed the limits.
TexturePtr DecodePicture(std::span<const std::uint8_t> bytes, std::string* error,
                         const PictureLimits& limits = {});
// The same from a file (a relative path is in the data folder, see Files).
TexturePtr LoadPictureFile(std::string_view path, std::string* error,
                           const PictureLimits& limits = {});
// PNG of a texture (RGBA).
bool EncodePng(const Texture& texture, std::vector<std::uint8_t>* out, std::string* error);
// Written atomically (see Files::WriteAtomic), readable by everyone (mode 0644).
bool SavePng(const Texture& texture, std::string_view path, std::string* error);

}  // namespace ps
