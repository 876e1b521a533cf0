#pragma once
// The engine as a module: src/platform/ holds the object model, the frame and the
// subsystems the game plugs into, in folders layered one way (each folder's main header says
// what it holds and may use):
//
//   base/                    math, random, clock, format, log, curves
//   scene/                   objects, components, world and frame, routines, registry, loading
//   io/ net/ physics/ render/ audio/ anim/ ui/ services/   the subsystems
//   app/                     the program and the desktop front end
//
// The engine includes no header of the game (core/, battle/, enemies/, title/, shop/).
#include "platform/scene/registry.h"

namespace ps {

// Adds the engine's component types, systems, command-line options and resets.
void RegisterPlatform(Registry& registry);

}  // namespace ps
