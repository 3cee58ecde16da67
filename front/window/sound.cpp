// The beep through SDL's queued audio; a missing or failing audio device only means silence, quietly.
#include "front/window/sound.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace front {

namespace {

// After the last beep has played, the device stays open this long for the next one; then
// it is let go, so that while nothing beeps no audio thread runs and the sound server
// mixes no stream of silence.
constexpr int64_t kSoundLingerUs = 1000000;
// A device that still holds samples when it is due to go is looked at again this much later.
constexpr int64_t kSoundRecheckUs = 100000;

struct Sound {
    bool mayExist = false;
    bool started = false;         // SDL's audio is initialised
    bool failed = false;          // it or the device could not be had: silence for the run
    SDL_AudioDeviceID device = 0;
    int64_t closeDueUs = 0;       // wall clock
};
Sound sound;
int16_t beep[kBeepSamples];

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A sound server to talk to, or a sound card that ALSA can open. Without either, SDL's
// audio back ends each fail aloud on standard error (ALSA with several lines), so no
// audio is asked for at all; a back end named in SDL_AUDIODRIVER is always tried.
bool SoundDeviceMayExist() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = runtime;
        if (Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0")) return true;
    }
    if (const char* home = std::getenv("HOME"))
        if (Exists(std::string(home) + "/.asoundrc")) return true;
    if (Exists("/etc/asound.conf")) return true;
    std::error_code ec;
    // Stepped with an error code, so that a folder failing part way is no exception.
    for (std::filesystem::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

}  // namespace

void MakeBeep(int16_t out[kBeepSamples]) {
    // The wave is high for the first half of each period and low for the second.
    for (int i = 0; i < kBeepSamples; i++) {
        int64_t phase = (int64_t{i} * kBeepHz * 2 / kSoundRate) % 2;
        out[i] = phase == 0 ? kBeepLevel : static_cast<int16_t>(-kBeepLevel);
    }
}

void OpenSound() {
    sound = Sound{};
    sound.mayExist = SoundDeviceMayExist();
    MakeBeep(beep);
}

namespace {

// The device for a beep, opened now if it is not open; 0 where there is none.
SDL_AudioDeviceID Device() {
    if (sound.device != 0 || !sound.mayExist || sound.failed) return sound.device;
    if (!sound.started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            sound.failed = true;
            return 0;
        }
        sound.started = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);   // SDL converts to the device's format
    if (sound.device == 0) {
        sound.failed = true;
        return 0;
    }
    SDL_PauseAudioDevice(sound.device, 0);
    return sound.device;
}

}  // namespace

void CloseSound() {
    if (sound.device != 0) SDL_CloseAudioDevice(sound.device);
    sound.device = 0;
    if (sound.started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound.started = false;
}

void PlayBeep(int64_t nowUs) {
    SDL_AudioDeviceID device = Device();
    if (device == 0) return;
    uint32_t queued = SDL_GetQueuedAudioSize(device);
    if (queued >= kMaxQueuedBeeps * sizeof beep) return;
    SDL_QueueAudio(device, beep, sizeof beep);
    int64_t playsUs = (int64_t{queued} + int64_t{sizeof beep}) * 1000000 / (kSoundRate * int64_t{sizeof beep[0]});
    sound.closeDueUs = nowUs + playsUs + kSoundLingerUs;
}

void LetSoundGoWhenDue(int64_t nowUs) {
    if (sound.device == 0 || nowUs < sound.closeDueUs) return;
    if (SDL_GetQueuedAudioSize(sound.device) > 0) {
        sound.closeDueUs = nowUs + kSoundRecheckUs;
        return;
    }
    SDL_CloseAudioDevice(sound.device);
    sound.device = 0;
}

int64_t SoundGoesAtUs() { return sound.device != 0 ? sound.closeDueUs : 0; }

}  // namespace front
