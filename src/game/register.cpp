/*
 * Runs the module registrations one after another on the caller's registry; an exception from one
 * skips the rest and reaches the caller.
 */
#include "game/register.h"

#include "battle/register.h"
#include "core/register.h"
#include "enemies/register.h"
#include "platform/register.h"
#include "shop/register.h"
#include "title/register.h"

namespace ps {

void RegisterGame(Registry& registry) {
  RegisterPlatform(registry);
  RegisterCore(registry);
  RegisterBattle(registry);
  RegisterEnemies(registry);
  RegisterTitle(registry);
  RegisterShop(registry);
}

}  // namespace ps
