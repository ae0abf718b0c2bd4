// Sound through SDL_mixer. With no sound device (ALSA finds none) it falls
// back to SDL's dummy driver, logs one line and plays silently: the game
// never stops for want of a sound card.
#pragma once

#include "platform/audio.h"

#include <memory>

namespace vk::gl {

// Opens the mixer and installs it as AudioOutput::instance (until the
// returned object goes). nullptr when even the silent driver fails.
std::unique_ptr<AudioOutput> OpenMixerAudio();

}  // namespace vk::gl
