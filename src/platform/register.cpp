/*
 * Fills a registry with the engine's command-line options, component types, systems and resets, in
 * that order. Each component and system is paired with the string it is registered under, so
 * renaming a class leaves its registered name alone. Systems also carry a phase and an order
 * number, which settle who runs first within a frame; resets are plain callables that put
 * process-wide state back.
 */
#include "platform/register.h"

#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/app/desktop.h"
#include "platform/app/program.h"
#include "platform/app/video_screen.h"
#include "platform/audio/audio.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/net/http.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "platform/render/renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/results.h"
#include "platform/services/share.h"
#include "platform/services/video_networks.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/touch_stick.h"
#include "platform/ui/ui.h"

namespace ps {

void RegisterPlatform(Registry& r) {
  AddProgramOptions(r);
  AddSettingsOptions(r);
  AddHttpOptions(r);
  AddDesktopOptions(r);

  // Component types; a base before the types derived from it.
  r.AddComponent<Camera>("Camera");
  r.AddComponent<MeshRenderer>("MeshRenderer");
  r.AddComponent<Light>("Light");
  r.AddComponent<BlobShadow>("BlobShadow");
  r.AddComponent<ParticleEmitter>("ParticleEmitter");
  // Collider, the base of these three, is not registered itself: it has no Describe, only the
  // protected DescribeCollider helper for its shapes.
  r.AddComponent<BoxCollider>("BoxCollider");
  r.AddComponent<SphereCollider>("SphereCollider");
  r.AddComponent<CapsuleCollider>("CapsuleCollider");
  r.AddComponent<Rigidbody>("Rigidbody");
  r.AddComponent<AudioSource>("AudioSource");
  r.AddComponent<Animation>("Animation");
  r.AddComponent<Rect>("Rect");
  r.AddComponent<CanvasScaler>("CanvasScaler");
  r.AddComponent<Canvas>("Canvas");
  r.AddComponent<Graphic>("Graphic");
  r.AddComponent<Image>("Image");
  r.AddComponent<RawImage>("RawImage");
  r.AddComponent<Text>("Text");
  r.AddComponent<UiShadow>("UiShadow");
  r.AddComponent<Outline>("Outline");
  r.AddComponent<Button>("Button");
  r.AddComponent<Toggle>("Toggle");
  r.AddComponent<Slider>("Slider");
  r.AddComponent<ScrollRect>("ScrollRect");
  r.AddComponent<GridLayoutGroup>("GridLayoutGroup");
  r.AddComponent<InputField>("InputField");
  r.AddComponent<TouchStick>("TouchStick");
  r.AddComponent<VideoScreen>("VideoScreen");

  // Systems with their order in each phase they join (lower first). The game's modules
  // may add systems at orders not taken here.
  r.AddSystem<ServiceResultSystem>("ServiceResults", {{Phase::Input, 10}});
  // Input runs ServiceResults 10, Http 20, Pictures 25, Ui 30, so Pictures comes after Http within
  // the same frame.
  r.AddSystem<Http>("Http", {{Phase::Input, 20}});
  r.AddSystem<Pictures>("Pictures", {{Phase::Input, 25}});
  r.AddSystem<PhysicsSystem>("Physics", {{Phase::Physics, 10}});
  // Tweens at 10 run before Animations at 20: where both set the same value in a frame, the
  // animation's write is the later one.
  r.AddSystem<tween::TweenSystem>("Tweens", {{Phase::Animate, 10}});
  r.AddSystem<AnimationSystem>("Animations", {{Phase::Animate, 20}});
  r.AddSystem<AudioSystem>("Audio", {{Phase::Animate, 30}});
  // Pointer events after the outside results; scroll views glide after the tweens.
  r.AddSystem<UiSystem>("Ui", {{Phase::Input, 30}, {Phase::Animate, 40}});
  // Particles after everything else moved; drawing; headless screenshots.
  r.AddSystem<Renderer>("Renderer",
                        {{Phase::Animate, 50}, {Phase::Render, 10}, {Phase::EndFrame, 20}});
  // Runs ahead of the Renderer's EndFrame step at 20 although it is registered after it: the
  // numbers decide, not the order of these calls.
  r.AddSystem<DeviceSystem>("Device", {{Phase::EndFrame, 10}});
  // Last: every other step of the frame may still set values.
  r.AddSystem<PrefsSystem>("Prefs", {{Phase::EndFrame, 30}});

  r.AddReset(&World::ResetTimeScale);
  r.AddReset(&Prefs::Close);
  // Captures nothing: what it undoes is reached through free and static functions, not through a
  // World.
  r.AddReset([] {
    ClearServiceResults();
    Share::Install(nullptr);
    Analytics::Install(nullptr);
  });
  r.AddReset(&ResetVideoNetworks);
  r.AddReset(&Device::ClearOpenedUrls);
  r.AddReset(&ClearClipCache);
  // Wrapped in a lambda because SetCjkFace takes an argument; after a reset the face is Japanese
  // whatever was set before.
  r.AddReset([] { text::SetCjkFace(text::CjkFace::Japanese); });
}

}  // namespace ps
