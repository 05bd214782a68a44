// One instance per profile. The first start owns the profile folder's lock; a later start in the same
// profile hands over to it through a FIFO beside the lock (the first presents its window) and ends.
// Only the profile decides: starts in other profiles run side by side, on one session bus or none.
#pragma once

#include "shell/gtk/portable/program/handover.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace shell::gtk {

enum class InstanceClaim {
    // This process has the profile; `present` runs on the main loop whenever later starts hand over,
    // once for all those read at one time, with the tokens the desktop gave the latest of them.
    first,
    // Another process has the profile and has been told to present its window: end this start.
    handed_over,
};

// What the claim holds (the lock, the FIFO it reads) stays held for the life of the process. A profile
// folder that cannot be made or locked leaves the start unguarded rather than failing it.
InstanceClaim claim_single_instance(const std::optional<std::filesystem::path>& profile,
                                    std::function<void(const StartupTokens&)> present);

} // namespace shell::gtk
