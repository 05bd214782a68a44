/*
 * Serves files and hashes from maps filled at construction. File bytes are handed out as spans,
 * not copied, so the data behind them must outlive the table and its callers' use.
 */
#include "shell/records/asset_provider.hpp"

namespace shell {

AssetTable::AssetTable(Files files, std::vector<CspHash> global_hashes, PageHashes page_hashes)
    : files_(std::move(files)), global_hashes_(std::move(global_hashes)), page_hashes_(std::move(page_hashes))
{
}

void AssetTable::setup(App&) {}

std::optional<AssetBytes> AssetTable::get(std::string_view path) const
{
    auto found = files_.find(path);
    if (found == files_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::pair<std::string_view, AssetBytes>> AssetTable::iterate() const
{
    // The paths are views of the map's keys, valid only while the table lives.
    std::vector<std::pair<std::string_view, AssetBytes>> all;
    all.reserve(files_.size());
    for (const auto& [path, bytes] : files_)
        all.emplace_back(path, bytes);
    return all;
}

std::vector<CspHash> AssetTable::csp_hashes(std::string_view page_path) const
{
    std::vector<CspHash> hashes;
    if (auto page = page_hashes_.find(page_path); page != page_hashes_.end())
        hashes = page->second;
    // A page without its own entry still gets these; duplicates are kept.
    hashes.insert(hashes.end(), global_hashes_.begin(), global_hashes_.end());
    return hashes;
}

} // namespace shell
