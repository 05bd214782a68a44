// Which cameras and microphones a page may be given: the machine's own, or, in test builds for machines
// that have none, the engine's mock devices.
#pragma once

namespace shell::gtk {

bool use_mock_capture_devices();

} // namespace shell::gtk
