#include "platform/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"

namespace ps {

// ---- Clips ----

namespace {
std::map<std::string, AudioClipPtr>& ClipCache() {
  static std::map<std::string, AudioClipPtr> c;
  return c;
}

// Lowest byte first: 44 AC 00 00 (hex) gives 44100. The top byte is cast before the shift because
// a value of 128 or more would run into the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The length of an Ogg Vorbis stream: the last page's granule position (samples) over the
// sample rate of the identification header.
bool OggLength(const std::string& file, float* seconds) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // 58 bytes are a 27-byte page header, one segment table entry and the 30-byte identification
  // header. The check also keeps size() - 27 below from wrapping around.
  if (data.size() < 58 || std::memcmp(data.data(), "OggS", 4) != 0) return false;
  size_t segments = data[26];
  size_t packet = 27 + segments;
  if (packet + 16 > data.size() || data[packet] != 1 ||
      std::memcmp(&data[packet + 1], "vorbis", 6) != 0)
    return false;
  // The rate follows the packet type (1 byte), "vorbis" (6), the version (4) and the channel count
  // (1), hence offset 12.
  std::uint32_t rate = Le32(&data[packet + 12]);
  if (rate == 0) return false;
  // Searching backwards from the last place a page header fits makes the first hit the last page.
  // Offset 0 is not tried, so a file with a single page yields no length.
  for (size_t i = data.size() - 27; i > 0; --i) {
    if (std::memcmp(&data[i], "OggS", 4) != 0) continue;
    std::uint64_t granule = 0;
    // The position is 8 bytes at offset 6, lowest first, so the loop takes the highest first.
    // 441000 samples at 44100 Hz come out as 10 seconds.
    for (int k = 7; k >= 0; --k) granule = (granule << 8) | data[i + 6 + static_cast<size_t>(k)];
    *seconds = static_cast<float>(static_cast<double>(granule) / rate);
    return true;
  }
  return false;
}

bool WavLength(const std::string& file, float* seconds) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) return false;
  SDL_FreeWAV(buffer);
  // Bytes per sample frame: 16-bit stereo gives 16 / 8 * 2 = 4, so 176400 bytes at 44100 Hz are
  // 44100 frames, or one second.
  int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frame <= 0 || spec.freq <= 0) return false;
  *seconds = static_cast<float>(bytes / static_cast<Uint32>(frame)) / static_cast<float>(spec.freq);
  return true;
}

// An uncached path needs a current world to find the file on disk. A cached one returns the same
// shared clip without touching the file.
AudioClipPtr LoadClip(const std::string& asset_path, std::string* error) {
  if (auto it = ClipCache().find(asset_path); it != ClipCache().end()) return it->second;
  auto clip = std::make_shared<AudioClip>();
  clip->path = asset_path;
  clip->file = Assets::FilePath(*World::Current(), asset_path);
  size_t slash = asset_path.rfind('/');
  clip->name = asset_path.substr(slash == std::string::npos ? 0 : slash + 1);
  clip->name = clip->name.substr(0, clip->name.rfind('.'));
  // The match is case-sensitive, so ".WAV" is refused, as is a path of four characters or fewer.
  std::string ext = asset_path.size() > 4 ? asset_path.substr(asset_path.size() - 4) : "";
  bool ok = false;
  if (ext == ".wav")
    ok = WavLength(clip->file, &clip->length);
  else if (ext == ".ogg")
    ok = OggLength(clip->file, &clip->length);
  else {
    *error = "sound '" + asset_path + "' is neither .wav nor .ogg";
    return nullptr;
  }
  if (!ok) {
    *error = "sound '" + asset_path + "' is missing or does not decode";
    return nullptr;
  }
  // Only successful loads are stored, so a path that failed is tried again on the next call.
  ClipCache()[asset_path] = clip;
  return clip;
}
}  // namespace

AudioClipPtr LoadAudioClip(const std::string& asset_path) {
  std::string error;
  AudioClipPtr clip = LoadClip(asset_path, &error);
  if (!clip) LogError(error);
  return clip;
}

// Sources that hold a clip keep it alive; only later loads read the file again.
void ClearAudioClipCache() { ClipCache().clear(); }

void FieldCodec<AudioClipPtr>::Read(const JsonValue& v, FieldContext& c, AudioClipPtr& out) {
  const Json& j = AsJson(v);
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected a sound path");
  std::string error;
  out = LoadClip(j.get<std::string>(), &error);
  if (!out) c.Fail(error);
}

// ---- Backends ----

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A voice id, or 0 when nothing plays.
  virtual int Start(const AudioClip& clip, float volume, bool loop, bool one_shot) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool Playing(int voice) const = 0;
  // The mixer plays on by itself and needs no step; the recorder overrides this to age its voices.
  virtual void Advance(float /*dt*/) {}
  virtual const RecordingAudio* Recorder() const { return nullptr; }
  virtual const char* Name() const = 0;
};

long RecordingAudio::Count(AudioEvent::Kind kind, const std::string& clip) const {
  auto it = counts_.find({kind, clip});
  return it == counts_.end() ? 0 : it->second;
}

void RecordingAudio::Record(AudioEvent event) {
  ++counts_[{event.kind, event.clip}];
  // The oldest half goes at once, now and then, rather than one event at every event.
  if (events_.size() >= 2 * kKeptEvents)
    events_.erase(events_.begin(), events_.begin() + static_cast<long>(kKeptEvents));
  events_.push_back(std::move(event));
}

int RecordingAudio::ActiveVoices() const {
  int n = 0;
  // A paused voice still counts, since only its elapsed time is looked at.
  for (auto& v : voices_)
    if (v.loop || v.elapsed < v.length) ++n;
  return n;
}

namespace {

class RecordingBackend : public AudioBackend, public RecordingAudio {
 public:
  explicit RecordingBackend(World& world) : world_(world) {}
  int Start(const AudioClip& clip, float volume, bool loop, bool one_shot) override {
    auto kind = one_shot ? AudioEvent::OneShot : loop ? AudioEvent::Loop : AudioEvent::Play;
    Record({kind, clip.name, volume, world_.RealTime()});
    voices_.push_back({next_, clip.name, clip.length, 0, loop, false});
    return next_++;
  }
  void Stop(int voice) override {
    if (Voice* v = Find(voice)) {
      Record({AudioEvent::Stop, v->clip, 0, world_.RealTime()});
      std::erase_if(voices_, [voice](const Voice& x) { return x.id == voice; });
    }
  }
  void SetPaused(int voice, bool paused) override {
    if (Voice* v = Find(voice); v && v->paused != paused) {
      v->paused = paused;
      Record({paused ? AudioEvent::Pause : AudioEvent::Resume, v->clip, 0, world_.RealTime()});
    }
  }
  void SetVolume(int, float) override {}
  bool Playing(int voice) const override {
    for (auto& v : voices_)
      if (v.id == voice) return v.loop || v.elapsed < v.length;
    return false;
  }
  void Advance(float dt) override {
    for (auto& v : voices_)
      if (!v.paused) v.elapsed += dt;
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= v.length; });
  }
  const RecordingAudio* Recorder() const override { return this; }
  const char* Name() const override { return "recording"; }

 private:
  Voice* Find(int id) {
    for (auto& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }
  World& world_;
  int next_ = 1;
};

constexpr int kChannels = 32;

class MixerAudio : public AudioBackend {
 public:
  // Opens the sound device, or SDL's silent driver when none opens; nullptr if neither does.
  static std::unique_ptr<MixerAudio> Open() {
    if (OpenDevice()) return std::unique_ptr<MixerAudio>(new MixerAudio(false));
    static bool told = false;
    if (!told) {
      // The warning comes once per process, however many worlds open audio.
      told = true;
      LogWarning(std::string("no sound device opens (") + SDL_GetError() + "): playing silently");
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = OpenDevice();
    // The driver hint is cleared again so that a later Open is not forced onto the silent driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullptr, SDL_HINT_OVERRIDE);
    if (ok) return std::unique_ptr<MixerAudio>(new MixerAudio(true));
    return nullptr;
  }
  ~MixerAudio() override {
    // Playback halts before the chunks it reads are freed, and the device closes after that.
    // Chunks that failed to load are null and skipped.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int Start(const AudioClip& clip, float volume, bool loop, bool) override {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return 0;
    // -1 picks a free channel; with all 32 busy the call fails and the sound is dropped. The loop
    // count is -1 for endless and 0 for once.
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    // A channel keeps the volume of its previous sound, so it is set on every start. 0.5 becomes
    // 64 of 128.
    Mix_Volume(ch, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME));
    // Overwriting the owner retires the old id: if voice 5 ended on channel 3 and voice 9 takes
    // it, Stop(5) no longer finds a channel and cannot cut off voice 9.
    owner_[ch] = next_;
    return next_++;
  }
  void Stop(int voice) override {
    if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
  }
  void SetPaused(int voice, bool paused) override {
    if (int ch = Channel(voice); ch >= 0) paused ? Mix_Pause(ch) : Mix_Resume(ch);
  }
  void SetVolume(int voice, float volume) override {
    if (int ch = Channel(voice); ch >= 0)
      Mix_Volume(ch, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME));
  }
  bool Playing(int voice) const override {
    int ch = Channel(voice);
    // SDL_mixer reports a paused channel as playing, so a paused source is not taken for a
    // finished one.
    return ch >= 0 && Mix_Playing(ch);
  }
  const char* Name() const override { return silent_ ? "silent" : "device"; }

 private:
  explicit MixerAudio(bool silent) : silent_(silent) {
    Mix_AllocateChannels(kChannels);
    Mix_Init(MIX_INIT_OGG);
  }
  static bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // Undoes the init above, so that the second attempt starts the subsystem afresh and reads the
    // changed driver hint.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int Channel(int voice) const {
    // Unused channels have owner 0, so without this test voice 0 would match one of them.
    if (voice <= 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
      if (owner_[ch] == voice) return ch;
    return -1;
  }
  Mix_Chunk* Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    if (!chunk) LogError("sound '" + clip.path + "' does not play: " + Mix_GetError());
    // A failed load is stored as null too, so a broken file is logged once and not read again by
    // this backend.
    chunks_[clip.file] = chunk;
    return chunk;
  }
  bool silent_;
  int owner_[kChannels] = {};
  int next_ = 1;
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {
  if (!world.Options().headless) backend_ = MixerAudio::Open();
  // Headless runs and a failed Open both end here, so backend_ is set from construction on and
  // callers use it unchecked.
  if (!backend_) backend_ = std::make_unique<RecordingBackend>(world);
}

// Defined here because the header only forward-declares AudioBackend, and unique_ptr needs the
// full type to delete it.
AudioSystem::~AudioSystem() = default;

const RecordingAudio* AudioSystem::Recorder() const { return backend_->Recorder(); }
const char* AudioSystem::OutputName() const { return backend_->Name(); }

// Sounds run on in real time: a time scale of 0 (the game's pause) does not hold them.
void AudioSystem::Animate(World& world, float) {
  float dt = world.UnscaledDeltaTime();
  // Runs before the check below, so that a voice ending in this step is noticed in the same frame.
  backend_->Advance(dt);
  std::erase_if(playing_, [&](const Handle<AudioSource>& h) {
    AudioSource* s = h.Get();
    if (!s || !s->voice_) return true;
    if (!backend_->Playing(s->voice_)) {
      s->voice_ = 0;
      s->time_ = 0;
      return true;
    }
    if (s->volume != s->applied_volume_) {
      backend_->SetVolume(s->voice_, s->volume);
      s->applied_volume_ = s->volume;
    }
    if (!s->paused_) {
      s->time_ += dt;
      float length = s->clip ? s->clip->length : 0;
      // A looping 4 s clip at 4.5 s reads 0.5. The length test keeps fmod from dividing by zero,
      // which would give NaN.
      if (s->loop && length > 0) s->time_ = std::fmod(s->time_, length);
    }
    return false;
  });
}

// ---- Source ----

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("play_on_start", &AudioSource::play_on_start)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

void AudioSource::Play() {
  AudioSystem* sys = world().GetSystem<AudioSystem>();
  if (!sys) return;
  // The old voice is stopped before its id is lost; otherwise a loop would sound on with nothing
  // able to stop it.
  if (voice_) sys->backend_->Stop(voice_);
  voice_ = 0;
  time_ = 0;
  paused_ = false;
  // Play without a clip therefore just ends what was playing.
  if (!clip) return;
  voice_ = sys->backend_->Start(*clip, volume, loop, false);
  applied_volume_ = volume;
  if (voice_) sys->playing_.emplace_back(this);
}

void AudioSource::Stop() {
  if (!voice_) return;
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->backend_->Stop(voice_);
  voice_ = 0;
  time_ = 0;
  paused_ = false;
}

void AudioSource::Pause() {
  if (!voice_ || paused_) return;
  paused_ = true;
  world().GetSystem<AudioSystem>()->backend_->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (!voice_ || !paused_) return;
  paused_ = false;
  world().GetSystem<AudioSystem>()->backend_->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
  if (!voice_ || paused_) return false;
  auto* sys = world().GetSystem<AudioSystem>();
  return sys && sys->backend_->Playing(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& one_shot, float volume_scale) {
  if (!one_shot) return;
  if (auto* sys = world().GetSystem<AudioSystem>())
    sys->backend_->Start(*one_shot, volume * volume_scale, false, true);
}

void AudioSource::OnEnabled() {
  if (play_on_start) Play();
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnDestroyed() { Stop(); }

}  // namespace ps
