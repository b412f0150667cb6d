/*
 * Turns play, seek and parameter calls on numbered voices into OpenAL source commands. Starting a
 * voice creates one source, applies its parameters, then either attaches a cached buffer holding
 * the whole clip or fills a rotating queue of four buffers. That queue only moves on when
 * advance() or render() runs, since these recycle played buffers and restart sources that ran dry.
 * Voices, cached buffers and the context live in one Impl, and methods that issue OpenAL calls
 * make its context current first. A voice keeps its clip alive, which is what stops the cache from
 * deleting a buffer still in use.
 */
#include "engine/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sl {
namespace {

constexpr int kStreamBuffers = 4;
constexpr int kStreamChunkFrames = 8192;  // 4 x 8192 frames: ~0.75 s queued at 44.1 kHz
constexpr int kRenderSlice = 1024;        // loopback renders in slices, refilling between

// ALSA and OpenAL Soft print their failed probes to stderr. No sound card is a normal case for
// us (CI, servers), announced by one log line of our own, so their lines are muted while the
// device opens.
class QuietStderr {
  public:
    // Redirects file descriptor 2, which belongs to the whole process, so output from other
    // threads is muted too while this object lives. Flushing first sends text already waiting in
    // stderr to its real target.
    QuietStderr() {
#if defined(__unix__)
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        // When the null device cannot be opened, stderr simply stays as it was.
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
#endif
    }
    ~QuietStderr() {
#if defined(__unix__)
        // Flushes while still redirected, so muted text left in the buffer does not appear once
        // stderr is restored.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
#endif
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

ALenum formatOf(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Playback state of one streamed voice. Each of the buffers is either in freeBuffers or queued on
// the source, and `starts` gains and loses entries in step with the queue, because position()
// relies on its front matching the oldest queued buffer.
struct Stream {
    std::unique_ptr<AudioStream> reader;
    int64_t cursor = 0;  // next clip frame the reader delivers
    bool exhausted = false;
    std::deque<int64_t> starts;  // clip frame at which each queued buffer begins
    std::vector<ALuint> freeBuffers;
    ALuint buffers[kStreamBuffers] = {};
};

struct Voice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    int64_t pendingStart = 0;  // where a voice that never started playing will begin
    std::unique_ptr<Stream> stream;
};

// The weak pointer lets the cache notice that a clip is gone without keeping its samples in
// memory.
struct CachedBuffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
};

}  // namespace

struct OpenALDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 44100;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::unordered_map<VoiceId, Voice> voices;
    std::unordered_map<uint64_t, CachedBuffer> buffers;  // by clip serial
    VoiceId next = 1;
    bool warnedNoVoice = false;
    int purgeCountdown = 0;
    std::vector<int16_t> scratch;

    // The current context is shared by the whole process, so another device may have replaced it
    // since the last call.
    void bind() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Returns the buffer shared by all voices of this clip, uploading the samples on first use. An
    // entry whose clip has expired is deleted and built again rather than reused.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto& entry = buffers[clip->serial()];
        if (entry.buffer && !entry.clip.expired()) return entry.buffer;
        if (entry.buffer) alDeleteBuffers(1, &entry.buffer);
        alGenBuffers(1, &entry.buffer);
        const auto& s = clip->samples();
        alBufferData(entry.buffer, formatOf(clip->channels()), s.data(),
                     ALsizei(s.size() * sizeof(int16_t)), clip->sampleRate());
        entry.clip = clip;
        return entry.buffer;
    }

    // Frees buffers whose clips are gone. OpenAL refuses to delete a buffer attached to a source,
    // but a voice holds its clip, so an expired clip has no voice left using its buffer.
    void purgeBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Queues one more piece of a streamed clip; a piece never spans the loop point, so every
    // queued buffer maps to one run of clip frames.
    bool fillOne(Voice& v, ALuint buffer) {
        Stream& st = *v.stream;
        const int channels = v.clip->channels();
        const int64_t frames = v.clip->frames();
        if (st.exhausted) return false;
        // Not rendered yet: queue nothing and try again next frame rather than wait here.
        if (!st.reader->ready()) return false;
        // Cuts the last piece at the clip's end. A clip of 20000 frames gives pieces of 8192, 8192
        // and 3616 frames, starting at 0, 8192 and 16384; a looping voice then begins again at 0.
        const int want = int(std::min<int64_t>(kStreamChunkFrames, frames - st.cursor));
        scratch.resize(size_t(kStreamChunkFrames) * size_t(channels));
        const int got = want > 0 ? st.reader->read(scratch.data(), want) : 0;
        if (got > 0) {
            // OpenAL copies the samples here, so the one scratch vector can serve the next piece
            // or another voice at once.
            alBufferData(buffer, formatOf(channels), scratch.data(),
                         ALsizei(size_t(got) * size_t(channels) * sizeof(int16_t)),
                         v.clip->sampleRate());
            alSourceQueueBuffers(v.source, 1, &buffer);
            st.starts.push_back(st.cursor);
            st.cursor += got;
        }
        // Reaching the end or a short read finishes this pass over the clip. A looping voice
        // rewinds the reader; otherwise, or if the rewind fails, the stream is marked exhausted
        // and queues nothing more until restartStream() resets it.
        if (got < want || st.cursor >= frames || got <= 0) {
            if (v.params.loop && st.reader->seek(0)) {
                st.cursor = 0;
            } else {
                st.exhausted = true;
            }
        }
        return got > 0;
    }

    // Takes back played buffers, fills them with the next pieces and restarts the source if it had
    // stopped. The order matters: a buffer must be unqueued before it can take new data, and the
    // source needs data queued before it is played.
    void refill(Voice& v) {
        Stream& st = *v.stream;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (!st.starts.empty()) st.starts.pop_front();
            st.freeBuffers.push_back(b);
        }
        // A buffer leaves the free list only after it was queued, so one that could not be filled
        // stays available for the next refill.
        while (!st.freeBuffers.empty() && fillOne(v, st.freeBuffers.back()))
            st.freeBuffers.pop_back();
        // Recover from an underrun (a long frame hitch): the queue ran dry before we refilled.
        ALint state = 0, queued = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        if ((state == AL_STOPPED || state == AL_INITIAL) && queued > 0 && !v.params.paused)
            alSourcePlay(v.source);
    }

    void refillStreams() {
        for (auto& [id, v] : voices)
            if (v.stream) refill(v);
    }

    // Moves a streamed voice to `frame` by emptying its queue and filling it again from there.
    // Both start() and seek() use it, and it reads v.params for looping and pause, so the
    // parameters must be applied beforehand.
    void restartStream(Voice& v, int64_t frame) {
        Stream& st = *v.stream;
        // The source must be stopped first, because OpenAL rejects a change of AL_BUFFER while it
        // is playing or paused.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);  // unqueues everything
        st.starts.clear();
        st.freeBuffers.assign(st.buffers, st.buffers + kStreamBuffers);
        // The inner maximum keeps the upper bound from going below zero for an empty clip, which
        // std::clamp does not allow.
        st.cursor = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, v.clip->frames() - 1));
        st.exhausted = false;
        if (!st.reader->seek(st.cursor)) st.cursor = 0;
        while (!st.freeBuffers.empty() && fillOne(v, st.freeBuffers.back()))
            st.freeBuffers.pop_back();
        v.pendingStart = st.cursor;
        if (!v.params.paused) alSourcePlay(v.source);
    }

    // Sends the parameters to the source and remembers them. `first` is set by start(), which
    // begins playback itself once data is attached; later calls act on pause only when it changes.
    void apply(Voice& v, const VoiceParams& p, bool first) {
        alSourcef(v.source, AL_GAIN, std::max(0.0f, p.gain));
        alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
        // OpenAL's listener space is right-handed with -Z ahead; ours has +Z ahead.
        const Vec3 pos = p.positional ? Vec3(p.position.x, p.position.y, -p.position.z) : Vec3(0);
        alSource3f(v.source, AL_POSITION, pos.x, pos.y, pos.z);
        if (!v.stream) alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (!first && p.paused != v.params.paused) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (p.paused && state == AL_PLAYING) alSourcePause(v.source);
            // A stopped source resumes only if it is a stream with data still to come. A whole
            // clip that has played to its end is not started again by unpausing.
            if (!p.paused && (state == AL_PAUSED || state == AL_INITIAL ||
                              (state == AL_STOPPED && v.stream && !v.stream->exhausted)))
                alSourcePlay(v.source);
        }
        // Stored last, since the pause test above compares the new parameters with the old ones.
        v.params = p;
    }

    // Deletes sources before buffers, because a buffer still attached to a source cannot be
    // deleted. Without a context there is nothing to release here: the opening functions close the
    // device themselves when they fail.
    ~Impl() {
        if (!context) return;
        bind();
        for (auto& [id, v] : voices) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
            if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers);
        }
        for (auto& [serial, b] : buffers) alDeleteBuffers(1, &b.buffer);
        // A context should not be current when it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

// The settings below belong to the current context, so it has to be bound first.
OpenALDevice::OpenALDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->bind();
    // With no distance model, a source's position affects only its direction, not its loudness.
    alDistanceModel(AL_NONE);  // distance laws are applied by AudioSystem, the same on every device
    alDopplerFactor(0.0f);
}

OpenALDevice::~OpenALDevice() = default;

std::unique_ptr<OpenALDevice> OpenALDevice::openDefault(std::string& error) {
    auto impl = std::make_unique<Impl>();
    {
        // The inner scope ends the muting as soon as the device has been tried, so later messages
        // reach stderr again.
        QuietStderr quiet;
        impl->device = alcOpenDevice(nullptr);
    }
    if (!impl->device) {
        error = "no audio output device";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        // Closed by hand because the destructor of Impl does nothing when there is no context.
        alcCloseDevice(impl->device);
        impl->device = nullptr;
        error = "cannot create an audio context on the output device";
        return nullptr;
    }
    ALCint rate = 44100;
    // Asks for the rate the device really runs at, and keeps 44100 if the answer is not positive.
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    impl->rate = rate > 0 ? rate : 44100;
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl)));
}

// Loads the extension functions at run time and checks each one before use. The format is tested
// before the context is created, and a failure at any step returns null with a reason.
std::unique_ptr<OpenALDevice> OpenALDevice::openLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !supported || !render) {
        error = "OpenAL loopback functions missing";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->rate = sampleRate;
    impl->renderSamples = render;
    impl->device = openLoop(nullptr);
    if (!impl->device || !supported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (impl->device) alcCloseDevice(impl->device);
        impl->device = nullptr;
        error = "OpenAL loopback cannot render stereo float";
        return nullptr;
    }
    // Name and value pairs ended by 0. The format must match what render() hands out: two
    // interleaved floats per frame. HRTF is off, so the output is not filtered for headphones.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context) {
        alcCloseDevice(impl->device);
        impl->device = nullptr;
        error = "cannot create the OpenAL loopback context";
        return nullptr;
    }
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl)));
}

const char* OpenALDevice::name() const {
    return impl_->loopback ? "loopback" : "openal";
}
int OpenALDevice::sampleRate() const {
    return impl_->rate;
}
bool OpenALDevice::isLoopback() const {
    return impl_->loopback;
}

// Returns 0 when nothing was started; real ids count up from 1. The parameters are applied before
// data is attached, because filling a stream depends on its loop and pause settings.
VoiceId OpenALDevice::start(std::shared_ptr<const AudioClip> clip, int64_t startFrame,
                            const VoiceParams& params) {
    impl_->bind();
    if (!clip || clip->frames() <= 0) return 0;
    // OpenAL keeps the first error until it is read, so an old one is cleared to avoid blaming it
    // on alGenSources.
    alGetError();
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        // Warns once per device, while later failures just return 0.
        if (!impl_->warnedNoVoice)
            Log::warning("Audio: out of OpenAL sources; extra sounds are dropped");
        impl_->warnedNoVoice = true;
        return 0;
    }
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    v.clip = std::move(clip);
    // The check for an empty clip above guarantees that the upper bound is at least 0.
    v.pendingStart = std::clamp<int64_t>(startFrame, 0, v.clip->frames() - 1);
    if (v.clip->streamed()) {
        // A streamed voice loops by re-reading its clip; the source itself must not loop its queue.
        v.stream = std::make_unique<Stream>();
        v.stream->reader = v.clip->openStream();
        alGenBuffers(kStreamBuffers, v.stream->buffers);
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
    }
    impl_->apply(v, params, true);
    if (v.stream) {
        impl_->restartStream(v, v.pendingStart);
    } else {
        alSourcei(v.source, AL_BUFFER, ALint(impl_->bufferFor(v.clip)));
        alSourcei(v.source, AL_SAMPLE_OFFSET, ALint(v.pendingStart));
        if (!params.paused) alSourcePlay(v.source);
    }
    const VoiceId id = impl_->next++;
    impl_->voices.emplace(id, std::move(v));
    return id;
}

void OpenALDevice::update(VoiceId voice, const VoiceParams& params) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    impl_->bind();
    impl_->apply(it->second, params, false);
}

// Stops and deletes the source before its stream buffers, then drops the voice and with it the
// hold on the clip. A cached buffer stays for other voices until a purge finds its clip expired.
void OpenALDevice::release(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    impl_->bind();
    Voice& v = it->second;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
    if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers);
    impl_->voices.erase(it);
}

// Paused voices and voices that have not begun count as playing. A stopped stream does too until
// it is exhausted and its whole queue has been played, because it may only be waiting for the next
// refill.
bool OpenALDevice::playing(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return false;
    impl_->bind();
    const Voice& v = it->second;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return true;
    if (!v.stream) return false;
    ALint queued = 0;
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    return !(v.stream->exhausted && queued == processed);
}

// Gives the position in clip frames. A voice not yet begun reports its pending start, and a whole
// clip that has ended reports 0.
int64_t OpenALDevice::position(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return 0;
    impl_->bind();
    const Voice& v = it->second;
    ALint state = 0, offset = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_INITIAL) return v.pendingStart;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    if (!v.stream) return state == AL_STOPPED ? 0 : offset;
    if (v.stream->starts.empty()) return v.stream->exhausted ? 0 : v.stream->cursor;
    const int64_t frames = std::max<int64_t>(1, v.clip->frames());
    // The offset counts from the oldest buffer still queued and can run past the loop point. With
    // 20000 frames, a front start of 16384 and an offset of 5000, the sum 21384 wraps to 1384.
    return (v.stream->starts.front() + offset) % frames;
}

// A stream has to rebuild its queue, while a whole clip only needs a new offset. The target is
// limited to the clip's frames.
void OpenALDevice::seek(VoiceId voice, int64_t frame) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    impl_->bind();
    Voice& v = it->second;
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, v.clip->frames() - 1));
    if (v.stream) {
        impl_->restartStream(v, frame);
        return;
    }
    v.pendingStart = frame;
    alSourcei(v.source, AL_SAMPLE_OFFSET, ALint(frame));
}

void OpenALDevice::advance(float /*seconds*/) {
    impl_->bind();
    impl_->refillStreams();
    // The countdown starts at 0, so the first call purges and then every 120th call after it.
    if (--impl_->purgeCountdown <= 0) {
        impl_->purgeBuffers();
        impl_->purgeCountdown = 120;
    }
}

// Mixes in slices with a refill before each, so a long request does not outrun the stream queues.
// For 2500 frames the slices are 1024, 1024 and 452. Returns false on a device that is not a
// loopback, leaving `out` untouched.
bool OpenALDevice::render(float* out, int frames) {
    if (!impl_->loopback) return false;
    impl_->bind();
    for (int done = 0; done < frames;) {
        const int n = std::min(kRenderSlice, frames - done);
        impl_->refillStreams();
        // Each stereo frame takes two floats, hence the doubled offset.
        impl_->renderSamples(impl_->device, out + size_t(done) * 2, n);
        done += n;
    }
    return true;
}

}  // namespace sl
