// Sounds: WAV images in memory, the synthesised chime, and the audio output.
//
// Audio output: ALSA's default device, through libasound loaded when the first sound
// plays (Qt Multimedia is not part of this build, and nothing else needs a sound
// package). Each playback runs on an operating-system thread of its own that owns a
// copy of the samples and shares only two atomic flags with the sound, so nothing of
// the program is touched off the user-interface thread. Without libasound or without a
// device that opens, a playback ends at once and plays nothing.
#include "rbframework/Sound.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace rb {

namespace {

// --- WAV images ---------------------------------------------------------------------------

UInt32 Le32(const Bytes& b, std::size_t at) {
    // Reads four bytes starting at `at` as a little-endian value, so bytes 10 00 00 00 give 16;
    // the caller must keep at + 3 inside the image.
    return UInt32(b[at]) | UInt32(b[at + 1]) << 8 | UInt32(b[at + 2]) << 16 |
           UInt32(b[at + 3]) << 24;
}
// The bytes are promoted to int before shifting, so b[at + 1] << 8 keeps its high byte before the
// narrowing to UInt16.
UInt16 Le16(const Bytes& b, std::size_t at) { return UInt16(b[at] | b[at + 1] << 8); }

// Appends the low byte first, so 16 becomes 10 00 00 00.
void PutLe32(std::string& out, UInt32 v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLe16(std::string& out, UInt16 v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Builds a 44-byte PCM header and then the samples. The RIFF size is the file length minus its
// first eight bytes: for the chime's 28665 samples, dataSize is 57330 and the RIFF size is 57366.
// The byte rate is rate × 2 and the block align is 2, because each frame is one 16-bit sample.
Bytes WaveFile(const std::vector<Int16>& samples, UInt32 rate) {
    std::string out;
    const UInt32 dataSize = static_cast<UInt32>(samples.size() * 2);
    out += "RIFF";
    PutLe32(out, 36 + dataSize);
    out += "WAVEfmt ";
    PutLe32(out, 16);
    PutLe16(out, 1); // PCM
    PutLe16(out, 1); // mono
    PutLe32(out, rate);
    PutLe32(out, rate * 2);
    PutLe16(out, 2);
    PutLe16(out, 16);
    out += "data";
    PutLe32(out, dataSize);
    for (Int16 s : samples)
        PutLe16(out, static_cast<UInt16>(s));
    return Bytes(std::move(out));
}

// The application's chime: two bell strokes a major third apart, falling ("ding-dong"),
// each a few slightly inharmonic partials with exponential decay. 1.3 s of 22050 Hz
// mono 16-bit samples, peaking at 55 % of full scale.
Bytes SynthesiseChime() {
    constexpr UInt32 kRate = 22050;
    constexpr double kLength = 1.3;
    constexpr double kPi = 3.14159265358979323846;
    struct Stroke {
        double start, frequency;
    };
    const Stroke strokes[] = {{0.0, 1318.51}, {0.28, 1046.50}};
    struct Partial {
        double ratio, amplitude, decay; // decay per second
    };
    const Partial partials[] = {
        {1.0, 1.0, 3.2}, {2.0, 0.35, 5.0}, {3.01, 0.16, 7.5}, {4.17, 0.07, 10.0}};
    // 1.3 × 22050 truncates to 28665 samples.
    const std::size_t count = static_cast<std::size_t>(kLength * kRate);
    std::vector<double> wave(count, 0.0);
    for (const Stroke& stroke : strokes) {
        // The second stroke starts at sample 6174 (0.28 × 22050), and t counts from zero there, so
        // each stroke decays from its own onset.
        for (std::size_t i = static_cast<std::size_t>(stroke.start * kRate); i < count; ++i) {
            const double t = static_cast<double>(i) / kRate - stroke.start;
            // Ramps each stroke from silence to full level over its first 5 ms, about 110 samples.
            const double attack = std::min(1.0, t / 0.005);
            double v = 0;
            for (const Partial& p : partials)
                v += p.amplitude * std::exp(-p.decay * t) *
                     std::sin(2 * kPi * stroke.frequency * p.ratio * t);
            wave[i] += attack * v;
        }
    }
    // Each sample is later divided by the largest magnitude, so the loudest point lands exactly at
    // 0.55 of full scale, however the strokes and partials add up.
    double peak = 0;
    for (double v : wave)
        peak = std::max(peak, std::abs(v));
    // With 441 fade samples and count 28665, only i ≥ 28225 is scaled. The factor runs from
    // 439/441 down to 0 at the last sample.
    const std::size_t fade = kRate / 50; // the last 20 ms fall to silence
    std::vector<Int16> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = wave[i] / peak * 0.55;
        if (i + fade > count)
            v *= static_cast<double>(count - 1 - i) / fade;
        // After the scaling above, v lies in [−0.55, 0.55], so v × 32767 stays well inside Int16.
        samples[i] = static_cast<Int16>(std::lround(v * 32767));
    }
    return WaveFile(samples, kRate);
}

// --- The audio output -------------------------------------------------------------------------

struct Playback {
    // A private copy of the samples, so the playback thread reads nothing the Sound owns.
    std::vector<char> pcm; // interleaved frames, volume applied
    int rate = 0;
    int channels = 0;
    int bits = 0;
    // Set by the user-interface thread through Sound::Stop and read between chunks by the playback
    // thread.
    std::atomic<bool> stop{false};
    // Set only by the playback thread, when Play returns; Players::Start and Sound::IsPlaying read
    // it.
    std::atomic<bool> done{false};
};

// The few libasound calls used, declared here and bound when the library loads.
struct AlsaPcm;
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
// Function pointers filled from dlsym. `loaded` is true only when every one of them was found, so
// no caller checks a pointer on its own.
struct Alsa {
    int (*open)(AlsaPcm**, const char*, int, int) = nullptr;
    int (*nonblock)(AlsaPcm*, int) = nullptr;
    int (*setParams)(AlsaPcm*, int, int, unsigned, unsigned, int, unsigned) = nullptr;
    long (*writei)(AlsaPcm*, const void*, unsigned long) = nullptr;
    int (*recover)(AlsaPcm*, int, int) = nullptr;
    int (*drain)(AlsaPcm*) = nullptr;
    int (*drop)(AlsaPcm*) = nullptr;
    int (*close)(AlsaPcm*) = nullptr;
    int (*setErrorHandler)(AlsaErrorHandler) = nullptr;
    bool loaded = false;
};
// ALSA's values for these arguments.
constexpr int kStreamPlayback = 0;
constexpr int kOpenNonBlocking = 1;
constexpr int kFormatU8 = 1;
constexpr int kFormatS16LE = 2;
constexpr int kAccessReadWriteInterleaved = 3;

// Installed as libasound's error handler; it discards every message.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Several playback threads may call this at once; call_once makes one of them do the loading while
// the others wait. The library is never unloaded. After a failed dlopen, `loaded` stays false and
// every later call returns that same result.
const Alsa& LoadAlsa() {
    static Alsa alsa;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        auto bind = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        // The && chain stops at the first symbol that is missing.
        alsa.loaded = bind(alsa.open, "snd_pcm_open") && bind(alsa.nonblock, "snd_pcm_nonblock") &&
                      bind(alsa.setParams, "snd_pcm_set_params") &&
                      bind(alsa.writei, "snd_pcm_writei") &&
                      bind(alsa.recover, "snd_pcm_recover") && bind(alsa.drain, "snd_pcm_drain") &&
                      bind(alsa.drop, "snd_pcm_drop") && bind(alsa.close, "snd_pcm_close") &&
                      bind(alsa.setErrorHandler, "snd_lib_error_set_handler");
        if (alsa.loaded)
            alsa.setErrorHandler(&QuietAlsa); // no device is not worth a line on stderr
    });
    return alsa;
}

// Set once, by StopAll at program exit. Every running playback sees it before its next chunk,
// drops what is queued and ends.
std::atomic<bool> g_shutdown{false};

// Runs on its own thread, one per playback, and reads only *p and the ALSA table.
void Play(const std::shared_ptr<Playback>& p) {
    // Sets `done` on every way out, including the early returns when there is no library or no
    // device.
    struct Done {
        Playback* p;
        ~Done() { p->done = true; }
    } done{p.get()};
    const Alsa& alsa = LoadAlsa();
    if (!alsa.loaded)
        return;
    AlsaPcm* pcm = nullptr;
    // Opening non-blocking makes a busy device fail at once instead of waiting. The next line
    // switches to blocking, so writei waits for room in the buffer.
    if (alsa.open(&pcm, "default", kStreamPlayback, kOpenNonBlocking) < 0)
        return;
    alsa.nonblock(pcm, 0);
    // The arguments after the access mode are the channels, the rate, soft resampling on, and a
    // latency of 100000 µs (0.1 s).
    if (alsa.setParams(pcm, p->bits == 8 ? kFormatU8 : kFormatS16LE, kAccessReadWriteInterleaved,
                       static_cast<unsigned>(p->channels), static_cast<unsigned>(p->rate), 1,
                       100000) < 0) {
        alsa.close(pcm);
        return;
    }
    // For example, stereo 16-bit gives 4 bytes per frame. A trailing partial frame in pcm is left
    // out of `frames`.
    const std::size_t frameBytes = static_cast<std::size_t>(p->channels * p->bits / 8);
    const std::size_t frames = p->pcm.size() / frameBytes;
    std::size_t at = 0;
    while (at < frames && !p->stop && !g_shutdown) {
        // Writes at most 1024 frames per call, so stop and shutdown are checked at least every
        // 1024 frames, about 46 ms at 22050 Hz.
        const std::size_t n = std::min<std::size_t>(1024, frames - at);
        const long written = alsa.writei(pcm, p->pcm.data() + at * frameBytes, n);
        if (written < 0) {
            // A failed write, such as an underrun, is recovered and the same chunk is tried again.
            // A failed recovery ends the playback.
            if (alsa.recover(pcm, static_cast<int>(written), 1) < 0)
                break;
            continue;
        }
        // writei may accept fewer frames than it was given; only those count.
        at += static_cast<std::size_t>(written);
    }
    // A stopped playback discards what is still queued. A finished one waits until the device has
    // played it all.
    if (p->stop || g_shutdown)
        alsa.drop(pcm);
    else
        alsa.drain(pcm);
    alsa.close(pcm);
}

// The playback threads; joined when the program ends (a playback stops at once then).
struct Players {
    std::mutex lock; // Start is on the user-interface thread; the exit handler may not be
    std::vector<std::pair<std::thread, std::shared_ptr<Playback>>> running;

    // Joins the threads whose playback has ended before adding the new one. `running` therefore
    // holds only unfinished playbacks, plus any that ended since the last Start.
    void Start(const std::shared_ptr<Playback>& p) {
        std::lock_guard<std::mutex> guard(lock);
        // Threads whose playback ended are joined here rather than left behind.
        for (auto it = running.begin(); it != running.end();) {
            if (it->second->done) {
                it->first.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        // The thread keeps its own shared_ptr, so the Playback outlives Sound::Stop's reset of
        // playback_.
        running.emplace_back(std::thread([p] { Play(p); }), p);
    }
    // g_shutdown is set before the lock is taken, so each Play loop can exit and each join below
    // returns.
    void StopAll() {
        g_shutdown = true;
        std::lock_guard<std::mutex> guard(lock);
        for (auto& [thread, playback] : running)
            thread.join();
        running.clear();
    }
};

// The atexit handler is registered on first use. The Players object is never deleted, so it still
// exists when the handler runs.
Players& ThePlayers() {
    static auto* players = [] {
        auto* p = new Players();
        std::atexit([] { ThePlayers().StopAll(); });
        return p;
    }();
    return *players;
}

// Never deleted, so InstallSoundOutput and Play can still reach it during static destruction.
SoundOutput& Output() {
    static auto* output = new SoundOutput();
    return *output;
}

} // namespace

struct SoundAccess {
    static Ref<Sound> Make() { return Ref<Sound>(new Sound()); }
    // Stores the format that FromWave found. The samples stay inside `wave`, from offset to offset
    // + size.
    static Sound& Fill(Sound& s, Bytes wave, std::size_t offset, std::size_t size, Int32 rate,
                       Int32 channels, Int32 bits) {
        s.wave_ = std::move(wave);
        s.dataOffset_ = offset;
        s.dataSize_ = size;
        s.rate_ = rate;
        s.channels_ = channels;
        s.bits_ = bits;
        return s;
    }
};

// Returns nil unless the image is a RIFF/WAVE that has a PCM "fmt " chunk before its "data" chunk.
// The format must be 1 or 2 channels, 8000–192000 Hz and 8 or 16 bits. Chunks with other ids are
// skipped.
Ref<Sound> Sound::FromWave(const Bytes& wave) {
    if (wave.size() < 12 || wave.raw().compare(0, 4, "RIFF") != 0 ||
        wave.raw().compare(8, 4, "WAVE") != 0)
        return nullptr;
    Int32 channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    // Each chunk needs its 8-byte id and size header inside the image.
    for (std::size_t at = 12; at + 8 <= wave.size();) {
        const std::string id = wave.raw().substr(at, 4);
        const std::size_t size = Le32(wave, at + 4);
        const std::size_t body = at + 8;
        // A chunk that claims more bytes than the image holds is cut to what is there, so a
        // truncated data chunk still plays its existing samples.
        const std::size_t available = std::min(size, wave.size() - body);
        if (id == "fmt ") {
            if (available < 16 || Le16(wave, body) != 1) // PCM only
                return nullptr;
            channels = Le16(wave, body + 2);
            rate = static_cast<Int32>(Le32(wave, body + 4));
            bits = Le16(wave, body + 14);
            // The block align at body + 12 must match the format: stereo 16-bit needs 4, mono
            // 8-bit needs 1.
            if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000 ||
                (bits != 8 && bits != 16) || Le16(wave, body + 12) != channels * bits / 8)
                return nullptr;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return nullptr;
            const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
            const Ref<Sound> sound = SoundAccess::Make();
            // The data is rounded down to whole frames: with 4-byte frames, 1001 available bytes
            // give 1000.
            SoundAccess::Fill(*sound, wave, body, available / frameBytes * frameBytes, rate,
                              channels, bits);
            return sound;
        }
        // A chunk that runs past the end is the last one examined.
        if (size > wave.size() - body)
            break;
        // For example, a 5-byte chunk whose body starts at 20 puts the next chunk at 26.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    return nullptr;
}

// Sets the stop flag, so a playback still running drops its audio and ends.
Sound::~Sound() { Stop(); }

// Milliseconds, truncated: 57330 bytes of mono 16-bit at 22050 Hz are 28665 frames, which gives
// 1300.
Int32 Sound::Duration() const {
    const std::size_t frameBytes = static_cast<std::size_t>(channels_ * bits_ / 8);
    return static_cast<Int32>(dataSize_ / frameBytes * 1000 / static_cast<std::size_t>(rate_));
}

// Stopping first means a Sound has at most one playback of its own. When an output is installed,
// it receives the Sound and no thread starts.
void Sound::Play() {
    Stop();
    if (const SoundOutput& output = Output()) {
        output(*this);
        return;
    }
    auto p = std::make_shared<Playback>();
    p->rate = rate_;
    p->channels = channels_;
    p->bits = bits_;
    p->pcm.assign(wave_.data() + dataOffset_, wave_.data() + dataOffset_ + dataSize_);
    // Volume 100 copies the samples unchanged. For 16-bit signed samples, volume 50 turns 1000
    // into 500. For 8-bit unsigned samples centred on 128, byte 200 becomes (72 × 50 / 100) + 128
    // = 164.
    if (volume_ < 100) {
        if (bits_ == 16) {
            for (std::size_t i = 0; i + 1 < p->pcm.size(); i += 2) {
                auto s = static_cast<Int16>(UInt16(UInt8(p->pcm[i]) | UInt8(p->pcm[i + 1]) << 8));
                const auto scaled = static_cast<UInt16>(static_cast<Int16>(s * volume_ / 100));
                p->pcm[i] = static_cast<char>(scaled & 0xFF);
                p->pcm[i + 1] = static_cast<char>(scaled >> 8);
            }
        } else {
            for (char& c : p->pcm)
                c = static_cast<char>((static_cast<int>(UInt8(c)) - 128) * volume_ / 100 + 128);
        }
    }
    playback_ = p;
    ThePlayers().Start(p);
}

// Only asks the thread to stop; it notices before its next chunk. Because playback_ is released,
// IsPlaying reports false at once.
void Sound::Stop() {
    if (auto* p = static_cast<Playback*>(playback_.get()))
        p->stop = true;
    playback_.reset();
}

// True from Play until the thread sets `done`, unless Stop released the playback first.
bool Sound::IsPlaying() const {
    const auto* p = static_cast<const Playback*>(playback_.get());
    return p && !p->done;
}

// For example, 150 is kept as 100 and −5 as 0.
void Sound::SetVolume(Int32 volume) { volume_ = std::clamp<Int32>(volume, 0, 100); }

// Any other id returns nil. The chime is synthesised on the first request, and every caller then
// shares that same Sound for the program's life.
Ref<Sound> GetSoundResource(Int32 id) {
    constexpr Int32 kChime = 170;
    if (id != kChime)
        return nullptr;
    static auto* chime = new Ref<Sound>(Sound::FromWave(SynthesiseChime()));
    return *chime;
}

// Swaps in the new output and returns the one it replaces, so a caller can put the old one back
// later.
SoundOutput InstallSoundOutput(SoundOutput output) {
    std::swap(Output(), output);
    return output;
}

} // namespace rb
