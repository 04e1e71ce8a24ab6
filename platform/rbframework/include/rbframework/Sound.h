#pragma once
// The framework's Sound: a short sound kept in memory as the bytes of a WAV file, played
// on the default audio output. Play returns at once; the sound plays on while the
// program goes on. Where no audio output can be opened (no sound device, no ALSA
// library), Play does nothing and reports nothing.
#include <functional>

#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT Sound {
public:
    // A sound from the bytes of a WAV file: RIFF WAVE with PCM samples of 8 or 16 bits,
    // one or two channels, 8000 to 192000 frames a second. nullptr for anything else.
    static Ref<Sound> FromWave(const Bytes& wave);

    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    const Bytes& WaveData() const { return wave_; }
    Int32 SampleRate() const { return rate_; }
    Int32 Channels() const { return channels_; }
    Int32 BitsPerSample() const { return bits_; }
    // Length in milliseconds.
    Int32 Duration() const;

    // Starts the sound from its beginning (a sound that is playing starts again).
    void Play();
    void Stop();
    // Between Play and the end of the sound (or Stop).
    bool IsPlaying() const;
    // 0 (silent) to 100 (as recorded, the default); applies to the next Play.
    Int32 Volume() const { return volume_; }
    void SetVolume(Int32 volume);

private:
    Sound() = default;
    friend struct SoundAccess;

    Bytes wave_;
    std::size_t dataOffset_ = 0; // the samples within wave_
    std::size_t dataSize_ = 0;
    Int32 rate_ = 0;
    Int32 channels_ = 0;
    Int32 bits_ = 0;
    Int32 volume_ = 100;
    Ref<void> playback_; // the running playback, shared with the audio output
};

// The application's sounds by resource id: 170 is the chime (our own, synthesised
// once); nullptr for other ids. Each call for an id gives the same object.
RB_EXPORT Ref<Sound> GetSoundResource(Int32 id);

// Test seam: receives each Play in place of the audio output (an empty function puts
// the audio output back). Returns the output it replaces.
using SoundOutput = std::function<void(const Sound& sound)>;
RB_EXPORT SoundOutput InstallSoundOutput(SoundOutput output);

} // namespace rb
