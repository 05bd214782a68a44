// One instance per profile. The first start owns the profile; a later start hands over to it (the
// first presents its window) and ends. On a session bus the application's identifier is its bus name,
// the desktop's usual way; a lock file in the profile folder guards the profile where there is no bus,
// or where a second bus leads to the same folder, with a FIFO beside it to hand over through.
#pragma once

#include "shell/gtk/portable/handover.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace shell::gtk {

enum class InstanceClaim {
    // This process has the profile; `present` runs on the main loop whenever a later start hands over,
    // with the tokens the desktop gave that start.
    first,
    // Another process has the profile and has been told to present its window: end this start.
    handed_over,
};

// What the claim holds (the bus name, the lock) stays held for the life of the process. A profile
// folder that cannot be made or locked leaves the start unguarded rather than failing it.
InstanceClaim claim_single_instance(const std::string& identifier, const std::optional<std::filesystem::path>& profile,
                                    std::function<void(const StartupTokens&)> present);

} // namespace shell::gtk
