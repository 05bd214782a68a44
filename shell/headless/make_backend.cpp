/*
 * Makes the recording backend; when KORVELLE_HEADLESS_START_FAILURE is defined at build time, its
 * start() fails with that text.
 */
#include "shell/headless/recording_backend.hpp"

namespace shell {

std::unique_ptr<Backend> make_backend()
{
#ifdef KORVELLE_HEADLESS_START_FAILURE
    return std::make_unique<RecordingBackend>(KORVELLE_HEADLESS_START_FAILURE);
#else
    return std::make_unique<RecordingBackend>();
#endif
}

} // namespace shell
