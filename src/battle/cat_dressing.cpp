/*
 * Dresses a cat model from the equipment numbers in Params. DressCat looks parts up by prefix and
 * name, gives worn ones their material, destroys the rest and starts the idle clip. Clip names
 * come from a table built once from rig prefixes and movement names. The returned DressedCat keeps
 * the body's material list, so the eyes can be swapped later without a new search.
 */
#include "battle/cat_dressing.h"

#include "core/params.h"
#include "platform/anim/animation.h"
#include "platform/base/log.h"
#include "platform/render/mesh.h"
#include "platform/scene/world.h"

namespace ps {

namespace {

constexpr std::array<const char*, CatClips::kRigCount> kRigs{"cat_a_", "cat_b_", "cat_c_",
                                                             "cat_d_"};
// The order must match the column constants in CatClips, which index this list: entry 13 is
// wait00, as AnimationWait00 expects.
constexpr std::array<const char*, CatClips::kColumnCount> kMovements{
    "attack_ketsu", "attack_l", "attack_r",     "attack2_l",    "attack2_r",    "damage00",
    "damage01",     "damage02", "ketsu_wait00", "ketsu_wait01", "ketsu_wait02", "roll_down",
    "roll_up",      "wait00",   "wait01",       "wait02",       "wait03",       "walk"};

// Ornaments in the order of the table below them.
constexpr std::array<const char*, 8> kOrnaments{
    "cat_necklace_bell00",  "cat_necklace_bell01",  "cat_necklace_bell02",
    "cat_necklace_coin",    "cat_necklace_stone00", "cat_necklace_stone01",
    "cat_necklace_stone02", "cat_necklace_stone03"};
constexpr int kCoin = 3, kStone00 = 4, kStone03 = 7;

// An element of a material array, or nullptr (logged) when the template left it out.
MaterialPtr Pick(const std::vector<MaterialPtr>& list, int index, const char* field) {
  // Callers take nullptr as no change, so a part whose material is absent keeps the one it has.
  if (index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)])
    return list[static_cast<size_t>(index)];
  LogError(std::string("cat dressing: no ") + field + "[" + std::to_string(index) + "]");
  return nullptr;
}

// Joins prefix and name without a separator, so the prefix must bring its own trailing slash. The
// root is only borrowed, while the prefix is copied.
class Parts {
 public:
  Parts(Object* root, std::string_view prefix) : root_(root), prefix_(prefix) {}
  Object* Find(std::string_view name) const {
    std::string path = prefix_ + std::string(name);
    Object* o = root_ ? root_->Find(path) : World::Current()->FindByPath(path);
    if (!o) LogError("cat dressing: no part '" + path + "'");
    return o;
  }
  void Remove(std::string_view name) const {
    if (Object* o = Find(name)) Destroy(o);
  }
  void Wear(std::string_view name, const MaterialPtr& material) const {
    Object* o = Find(name);
    MeshRenderer* r = o ? o->Get<MeshRenderer>() : nullptr;
    if (r && material) r->SetSharedMaterial(material);
  }

 private:
  Object* root_;
  std::string prefix_;
};

// The item of number `no` on a part, or the part removed for -1.
void Item(const Parts& parts, const char* part, int no, const CatWardrobe& w) {
  if (no == -1) parts.Remove(part);
  else parts.Wear(part, Pick(w.CatItemMaterial, no, "CatItemMaterial"));
}

// Chooses the one ornament that stays with necklace n. Numbers run in groups of five: slot 0 is a
// stone, slots 1 to 3 are bells and slot 4 is the coin, while the tier selects the stone or the
// metal of the bell or coin.
void Necklace(const Parts& parts, int n, const CatWardrobe& w) {
  if (n == -1) {
    parts.Remove("cat_necklace");
    for (const char* o : kOrnaments) parts.Remove(o);
    return;
  }
  parts.Wear("cat_necklace", Pick(w.CatItemMaterial, n, "CatItemMaterial"));
  // For example, 7 gives tier 1, slot 2: cat_necklace_bell01 with bell material 1. 9 gives tier 1,
  // slot 4: the coin with coin material 1. 10 gives tier 2, slot 0: cat_necklace_stone02 in its
  // own material.
  int tier = n / 5, slot = n % 5;
  int kept;
  MaterialPtr material;  // none: the ornament keeps the model's own
  // Tested before the slots, so the last number gets its stone whatever its remainder is.
  if (n == Params::kItemCount - 1) {  // the last necklace
    kept = kStone03;
  } else if (slot == 0) {
    kept = kStone00 + tier;
  } else if (slot == 4) {
    kept = kCoin;
    material = Pick(w.CatItemCoinMaterial, tier, "CatItemCoinMaterial");
  } else {
    kept = slot - 1;
    material = Pick(w.CatItemBellMaterial, tier, "CatItemBellMaterial");
  }
  for (int i = 0; i < static_cast<int>(kOrnaments.size()); ++i)
    if (i != kept) parts.Remove(kOrnaments[static_cast<size_t>(i)]);
  if (material) parts.Wear(kOrnaments[static_cast<size_t>(kept)], material);
}

// -1 is valid and means nothing is worn.
bool ValidItem(int no) { return no >= -1 && no < Params::kItemCount; }

}  // namespace

const std::array<std::array<std::string, CatClips::kColumnCount>, CatClips::kRigCount>
    CatClips::AnimationName = [] {
      std::array<std::array<std::string, kColumnCount>, kRigCount> t;
      for (size_t r = 0; r < t.size(); ++r)
        for (size_t c = 0; c < t[r].size(); ++c) t[r][c] = std::string(kRigs[r]) + kMovements[c];
      return t;
    }();

const std::string& CatClips::Clip(int column) {
  // Both indices are brought into range before the lookup. Cat 6 has rig 2, so the walk column
  // gives "cat_c_walk"; an unknown column falls back to the idle clip.
  int cat = Params::CatNo >= 0 && Params::CatNo < Params::kItemCount ? Params::CatNo : 0;
  int col = column >= 0 && column < kColumnCount ? column : AnimationWait00;
  return AnimationName[static_cast<size_t>(AnimationCatNo[static_cast<size_t>(cat)])]
                      [static_cast<size_t>(col)];
}

// Rewrites the whole list, so slot 0 keeps its skin. Without a body or a material nothing changes.
void DressedCat::SetEyes(const MaterialPtr& eyes) {
  MeshRenderer* r = body.Get();
  if (!r || !eyes) return;
  if (materials.size() < 2) materials.resize(2);
  materials[1] = eyes;
  r->SetSharedMaterials(materials);
}

DressedCat DressCat(Object* search_root, std::string_view prefix, const CatWardrobe& w) {
  DressedCat out;
  Parts parts(search_root, prefix);
  // This only logs. Each item is checked again below, so one bad number leaves its own part as the
  // model has it and the others are still dressed.
  if (!ValidItem(Params::GloveNo) || !ValidItem(Params::BootsNo) ||
      !ValidItem(Params::NecklaceNo) || Params::CatNo < 0 || Params::CatNo >= Params::kItemCount)
    LogError("cat dressing: equipment out of range");

  // Body: skin in slot 0, the normal eyes in slot 1.
  if (Object* body = parts.Find("cat_normal_001"); body && body->Get<MeshRenderer>()) {
    out.body = Handle<MeshRenderer>(body->Get<MeshRenderer>());
    // Starts from the model's own list, so slots beyond the first two, and either of those without
    // a replacement, survive the write back.
    out.materials = out.body->SharedMaterials();
    if (out.materials.size() < 2) out.materials.resize(2);
    if (MaterialPtr skin = Pick(w.CatMaterial, Params::CatNo, "CatMaterial")) out.materials[0] = skin;
    if (MaterialPtr eyes = Pick(w.CatEyeMaterial, 0, "CatEyeMaterial")) out.materials[1] = eyes;
    out.body->SetSharedMaterials(out.materials);
  }
  if (ValidItem(Params::BootsNo)) Item(parts, "cat_boots", Params::BootsNo, w);
  if (ValidItem(Params::GloveNo)) Item(parts, "cat_glove", Params::GloveNo, w);
  if (ValidItem(Params::NecklaceNo)) Necklace(parts, Params::NecklaceNo, w);

  // The player sits on the object the prefix names.
  std::string_view player = prefix;
  // Parts need the slash but the holder's path must not have it: "Cat.001/" becomes "Cat.001".
  if (player.ends_with('/')) player.remove_suffix(1);
  Object* holder = search_root ? search_root->Find(player)
                               : World::Current()->FindByPath(player);
  if (Animation* a = holder ? holder->Get<Animation>() : nullptr) {
    out.animation = Handle<Animation>(a);
    a->Play(CatClips::Clip(CatClips::AnimationWait00));
  } else {
    LogError("cat dressing: no animation player at '" + std::string(player) + "'");
  }
  return out;
}

}  // namespace ps
