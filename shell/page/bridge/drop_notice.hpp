// Files dragged onto a window from outside: the shell keeps such drags from the page and the engine,
// and turns them into notices, which reach the page as events only where the page listens through the
// command bridge.
#pragma once

#include "shell/records/physical_geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct DropNotice {
    enum class Kind { entered, over, dropped, left };
    Kind kind = Kind::entered;
    std::vector<std::string> paths; // entered and dropped
    PhysicalPoint position;         // all but left; client coordinates of the host window
};

// The page event a notice becomes: its name and its payload as JSON.
struct PageEvent {
    std::string name;
    std::string payload_json;
};

PageEvent drop_page_event(const DropNotice& notice);

// Follows one drag from outside the window through its notices: only a drag that entered with files is
// reported, and it is reported until it leaves or is dropped.
class DropTracker {
public:
    // A drag entered; `paths` is empty when it carries no file list.
    std::optional<DropNotice> entered(std::vector<std::string> paths, PhysicalPoint position);
    std::optional<DropNotice> moved(PhysicalPoint position);
    std::optional<DropNotice> dropped(PhysicalPoint position);
    std::optional<DropNotice> left();

private:
    bool reporting_ = false;
    std::vector<std::string> paths_;
};

} // namespace shell
