// The beep through SDL's queued audio; a missing or failing audio device only means silence, quietly.
#include "front/window/sound.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace front {

namespace {
SDL_AudioDeviceID device = 0;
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
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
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
    device = 0;
    if (!SoundDeviceMayExist()) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);   // SDL converts to the device's format
    if (device == 0) return;
    MakeBeep(beep);
    SDL_PauseAudioDevice(device, 0);
}

void CloseSound() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
}

void PlayBeep() {
    if (device == 0) return;
    if (SDL_GetQueuedAudioSize(device) >= kMaxQueuedBeeps * sizeof beep) return;
    SDL_QueueAudio(device, beep, sizeof beep);
}

}  // namespace front
