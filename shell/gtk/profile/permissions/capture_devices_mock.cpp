/*
 * Answers yes unconditionally, which selects the engine's mock capture devices.
 */
#include "shell/gtk/profile/permissions/capture_devices.hpp"

namespace shell::gtk {

bool use_mock_capture_devices() { return true; }

} // namespace shell::gtk
