/*
 * Builds the registry, then runs the app with it; a registration error ends in exit code 1.
 */
#include <cstdio>

#include "game/register.h"
#include "platform/app/program.h"

int main(int argc, char** argv) {
  ps::Registry registry;
  try {
    ps::RegisterGame(registry);
  } catch (const ps::RegistryError& e) {
    std::fprintf(stderr, "pawstrike: %s\n", e.what());
    return 1;
  }
  return ps::RunApp(registry, argc, argv);
}
