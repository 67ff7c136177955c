#include "zspdll/SystemAudioMessages.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <mutex>

namespace zsp {

namespace {

void ignoreJack(const char*) {
}

void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {
}

}  // namespace

namespace SystemAudioMessages {

void silence() {
    static std::once_flag done;
    std::call_once(done, [] {
        jack_set_error_function(ignoreJack);
        jack_set_info_function(ignoreJack);
        snd_lib_error_set_handler(ignoreAlsa);
    });
}

}  // namespace SystemAudioMessages

}  // namespace zsp
