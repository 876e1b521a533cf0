#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

  void Touch() { ++version; }
};
using TexturePtr = std::shared_ptr<Texture>;

// A picture from the assets folder ("Textures/logo_en.png"), cached by path; nullptr and a
// logged error when it is missing or does not decode.
TexturePtr LoadTexture(const std::string& asset_path);
void ClearTextureCache();

}  // namespace ps
