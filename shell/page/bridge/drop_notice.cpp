/*
 * Follows a drag as a small state machine and turns its notices into page events. The file list
 * given to entered decides whether the drag is reported; moved, dropped and left return nothing
 * while it is not, and the last two also end the reporting, so a second closing call is silent.
 * The event built from a notice has the form Bridge::event_delivery_script takes.
 */
#include "shell/page/bridge/drop_notice.hpp"

#include "base/json/json.hpp"

namespace shell {

namespace {

std::string position_json(PhysicalPoint position)
{
    return "{\"x\":" + std::to_string(position.x) + ",\"y\":" + std::to_string(position.y) + "}";
}

std::string paths_json(const std::vector<std::string>& paths)
{
    std::string json = "[";
    for (std::size_t i = 0; i < paths.size(); ++i)
        json += (i ? "," : "") + base::json_quote(paths[i]);
    return json + "]";
}

} // namespace

PageEvent drop_page_event(const DropNotice& notice)
{
    switch (notice.kind) {
    case DropNotice::Kind::entered:
        return {"shell://drag-enter",
                "{\"paths\":" + paths_json(notice.paths) + ",\"position\":" + position_json(notice.position) + "}"};
    case DropNotice::Kind::over: return {"shell://drag-over", "{\"position\":" + position_json(notice.position) + "}"};
    case DropNotice::Kind::dropped:
        return {"shell://drag-drop",
                "{\"paths\":" + paths_json(notice.paths) + ",\"position\":" + position_json(notice.position) + "}"};
    case DropNotice::Kind::left: break;
    }
    // A drag that left has no data to give, so its payload is the JSON text null.
    return {"shell://drag-leave", "null"};
}

std::optional<DropNotice> DropTracker::entered(std::vector<std::string> paths, PhysicalPoint position)
{
    // Tested before the move below, after which the contents of paths can no longer be relied on.
    reporting_ = !paths.empty();
    paths_ = std::move(paths);
    if (!reporting_)
        return std::nullopt;
    // paths_ is copied here because dropped hands out the same list later.
    return DropNotice{DropNotice::Kind::entered, paths_, position};
}

std::optional<DropNotice> DropTracker::moved(PhysicalPoint position)
{
    if (!reporting_)
        return std::nullopt;
    return DropNotice{DropNotice::Kind::over, {}, position};
}

std::optional<DropNotice> DropTracker::dropped(PhysicalPoint position)
{
    if (!reporting_)
        return std::nullopt;
    reporting_ = false;
    // Moving from paths_ is fine: entered assigns it afresh before reporting_ is true again.
    return DropNotice{DropNotice::Kind::dropped, std::move(paths_), position};
}

std::optional<DropNotice> DropTracker::left()
{
    if (!reporting_)
        return std::nullopt;
    reporting_ = false;
    paths_.clear();
    return DropNotice{DropNotice::Kind::left, {}, {}};
}

} // namespace shell
