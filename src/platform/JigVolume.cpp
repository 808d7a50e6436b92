#include "JigVolume.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <string>

namespace kivo {

bool IsJigCardName(std::string_view name) {
    // Every name the codec goes by ("USB AUDIO  CODEC", "USB Audio CODEC", "USB Audio Device")
    // carries one of the two spellings the device search looks for.
    return name.find("USB AUDIO") != std::string_view::npos ||
           name.find("USB Audio") != std::string_view::npos;
}

namespace {

void SetCardToFull(int card) {
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) {
        return;
    }
    const std::string device = "hw:" + std::to_string(card);
    if (snd_mixer_attach(mixer, device.c_str()) == 0 &&
        snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 && snd_mixer_load(mixer) == 0) {
        for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element != nullptr;
             element = snd_mixer_elem_next(element)) {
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
    }
    snd_mixer_close(mixer);
}

} // namespace

int SetJigOutputVolumeToFull() {
    int cards = 0;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        char* name = nullptr;
        if (snd_card_get_name(card, &name) == 0 && name != nullptr) {
            if (IsJigCardName(name)) {
                SetCardToFull(card);
                ++cards;
            }
            free(name);
        }
    }
    return cards;
}

} // namespace kivo
