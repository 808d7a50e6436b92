/*
 * Turns the playback of a sound card fully up. SetFullScale finds the ALSA card behind the output
 * device, and only when IsJigProductName accepts that card's name does SetCardToFull set each
 * playback volume to its maximum and each playback switch on. A device with no card of its own, or
 * one whose card is not accepted, is left untouched and counts as success; an error text comes
 * back only when a card or its mixer cannot be reached.
 */
#include "JigVolume.h"

#include "AudioDeviceIdentity.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <memory>

namespace kivo {

namespace {

struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};

std::optional<std::string> SetCardToFull(int card) {
    snd_mixer_t* opened = nullptr;
    if (snd_mixer_open(&opened, 0) < 0) {
        return "The mixer could not be opened.";
    }
    // The mixer is closed on every return below, the error returns included.
    const std::unique_ptr<snd_mixer_t, MixerCloser> mixer(opened);
    const std::string device = "hw:" + std::to_string(card);
    // Simple elements must be registered and loaded before the element list can be walked.
    if (snd_mixer_attach(mixer.get(), device.c_str()) != 0 ||
        snd_mixer_selem_register(mixer.get(), nullptr, nullptr) != 0 ||
        snd_mixer_load(mixer.get()) != 0) {
        return "The mixer of " + device + " could not be read.";
    }
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer.get()); element != nullptr;
         element = snd_mixer_elem_next(element)) {
        // The maximum comes from each element's own range, since ranges differ between elements.
        if (snd_mixer_selem_has_playback_volume(element) != 0) {
            long minimum = 0;
            long maximum = 0;
            snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum);
            snd_mixer_selem_set_playback_volume_all(element, maximum);
        }
        if (snd_mixer_selem_has_playback_switch(element) != 0) {
            snd_mixer_selem_set_playback_switch_all(element, 1);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> AlsaJigVolume::SetFullScale(std::string_view outputDeviceName) {
    const std::optional<int> card = AlsaCardOfDevice(outputDeviceName);
    if (!card) {
        return std::nullopt; // no mixer of its own to set
    }
    char* name = nullptr;
    if (snd_card_get_name(*card, &name) != 0 || name == nullptr) {
        return "The sound card of " + std::string(outputDeviceName) + " was not found.";
    }
    const bool jig = IsJigProductName(name);
    // snd_card_get_name allocates the name with malloc, so it is freed here, after the check and
    // before any return.
    free(name);
    if (!jig) {
        return std::nullopt; // a device named like the jig on a card that is not: leave it
    }
    return SetCardToFull(*card);
}

} // namespace kivo
