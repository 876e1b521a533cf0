#pragma once
// audio/: sound clips, sources and the output on SDL2_mixer. May use base/ and scene/.
//
// Sounds: clips from WAV or OGG files, sources that play them, and the system that drives
// the output (the sound device, SDL's silent driver where none opens, or a recorder in
// headless runs that tests read).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

namespace ps {

struct AudioClip {
  std::string name;  // the file name without folder and extension ("se_click")
  std::string path;  // the asset path ("Sounds/se_click.wav")
  std::string file;  // the file on disk
  float length = 0;  // seconds
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A clip by asset path with its extension ("Sounds/bgm_title.ogg"), cached; nullptr and a
// logged error when it is missing or not a WAV or Ogg Vorbis file.
AudioClipPtr LoadAudioClip(const std::string& asset_path);
void ClearAudioClipCache();

template <>
struct FieldCodec<AudioClipPtr> {
  static void Read(const JsonValue& j, FieldContext& c, AudioClipPtr& out);
};

// Plays one clip at a time, plus any number of overlapping one-shots. Disabling or
// destroying it stops its clip; one-shots play out.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;  // 0..1; a change reaches a playing clip the next frame
  bool play_on_start = false;

  void Play();  // from the start
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  void PlayOneShot(const AudioClipPtr& one_shot, float volume_scale = 1);
  // Seconds into the clip while it plays (wrapped when it loops).
  float Time() const { return time_; }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  static void Describe(TypeBuilder<AudioSource>& b);

 private:
  friend class AudioSystem;
  int voice_ = 0;
  bool paused_ = false;
  float time_ = 0;
  float applied_volume_ = -1;
};

// What a recording backend saw.
struct AudioEvent {
  enum Kind { Play, Loop, OneShot, Stop, Pause, Resume };
  Kind kind;
  std::string clip;
  float volume;
  double time;  // the world's real time
};

class AudioBackend;
class RecordingAudio;

class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  void Animate(World& world, float dt) override;

  // The recorder of a headless run; nullptr with a sound device.
  const RecordingAudio* Recorder() const;
  // Which output is in use: "recording", "device" or "silent".
  const char* OutputName() const;

 private:
  friend class AudioSource;
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Handle<AudioSource>> playing_;
};

// What a headless run's sounds did. A run of any length keeps only its latest events and
// counts the rest, so that its memory stays flat.
class RecordingAudio {
 public:
  static constexpr size_t kKeptEvents = 1024;
  // The latest events, oldest first: every one of a run's first kKeptEvents, and never
  // fewer than that many of the latest.
  const std::vector<AudioEvent>& Events() const { return events_; }
  // Events of a kind for a clip since the start, kept or not.
  long Count(AudioEvent::Kind kind, const std::string& clip) const;
  // Voices sounding now (clips and one-shots).
  int ActiveVoices() const;

 protected:
  struct Voice {
    int id;
    std::string clip;
    float length, elapsed;
    bool loop, paused;
  };
  void Record(AudioEvent event);
  std::vector<AudioEvent> events_;
  std::map<std::pair<AudioEvent::Kind, std::string>, long> counts_;
  std::vector<Voice> voices_;
};

}  // namespace ps
