#pragma once
// Dressing a cat model in the equipment the player has chosen: its skin, glove, socks and
// necklace (band and exactly one ornament), and the clips of its rig with the idle clip
// started. The battle cat, the title screen's cat and the shop's cat all use DressCat.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/params.h"
#include "platform/render/material.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Animation;
class MeshRenderer;
class Object;

// The cat's clips: four rigs of 18 movements each. Cat k moves with rig AnimationCatNo[k].
struct CatClips {
  static constexpr int kRigCount = 4;
  static constexpr int kColumnCount = 18;
  static constexpr std::array<int, Params::kItemCount> AnimationCatNo{0, 1, 2, 3, 0, 1, 2, 3,
                                                                      0, 1, 2, 3, 0, 1, 2, 3};
  // Row r, column c: "cat_a_" .. "cat_d_" followed by the movement ("cat_a_attack_ketsu").
  static const std::array<std::array<std::string, kColumnCount>, kRigCount> AnimationName;

  // The columns code plays.
  static constexpr int AnimationAttackKetsu = 0;
  static constexpr int AnimationAttackL = 1;
  static constexpr int AnimationAttackR = 2;
  static constexpr int AnimationAttackUpL = 3;
  static constexpr int AnimationAttackUpR = 4;
  static constexpr int AnimationDamage00 = 5;
  static constexpr int AnimationDamage01 = 6;
  static constexpr int AnimationDamage02 = 7;
  static constexpr int AnimationKetsuWait00 = 8;
  static constexpr int AnimationKetsuWait02 = 10;
  static constexpr int AnimationRollUp = 12;
  static constexpr int AnimationWait00 = 13;
  static constexpr int AnimationWait01 = 14;
  static constexpr int AnimationWait02 = 15;
  static constexpr int AnimationWait03 = 16;
  static constexpr int AnimationWalk = 17;

  // The clip of a column for the cat Params::CatNo (a cat number out of range moves with rig a).
  static const std::string& Clip(int column);
};

// The materials a dressable cat is given by its template. The components that dress a cat
// derive from it and add its fields with Describe.
struct CatWardrobe {
  std::vector<MaterialPtr> CatMaterial = std::vector<MaterialPtr>(Params::kItemCount);  // skins by CatNo
  std::vector<MaterialPtr> CatEyeMaterial = std::vector<MaterialPtr>(2);   // normal, hurt
  std::vector<MaterialPtr> CatItemMaterial = std::vector<MaterialPtr>(Params::kItemCount);  // by item number
  std::vector<MaterialPtr> CatItemCoinMaterial = std::vector<MaterialPtr>(3);  // by tier
  std::vector<MaterialPtr> CatItemBellMaterial = std::vector<MaterialPtr>(3);  // by tier

  template <typename T>
  static void Describe(TypeBuilder<T>& b) {
    using List = std::vector<MaterialPtr>;
    b.template Field<List>("CatMaterial", &T::CatMaterial)
        .template Field<List>("CatEyeMaterial", &T::CatEyeMaterial)
        .template Field<List>("CatItemMaterial", &T::CatItemMaterial)
        .template Field<List>("CatItemCoinMaterial", &T::CatItemCoinMaterial)
        .template Field<List>("CatItemBellMaterial", &T::CatItemBellMaterial);
  }
};

// What the dressing found: the body's renderer with its material list (slot 0 skin, slot 1
// eyes) and the model's animation player.
struct DressedCat {
  Handle<MeshRenderer> body;
  std::vector<MaterialPtr> materials;
  Handle<Animation> animation;

  // Puts eye material `eyes` into slot 1 and writes the list back to the body.
  void SetEyes(const MaterialPtr& eyes);
};

// Dresses the model whose parts are found as `prefix` + part name ("Cat.001/cat_glove")
// among the descendants of `search_root`, or from a scene root when it is null
// ("Cat/Cat/cat/cat_glove"), after Params::CatNo, GloveNo, BootsNo and NecklaceNo. The
// animation player sits on the object the prefix names ("Cat.001"). Items not worn are
// destroyed (at the end of the frame). A missing part or material is logged and skipped.
DressedCat DressCat(Object* search_root, std::string_view prefix, const CatWardrobe& wardrobe);

}  // namespace ps
