// Files the shell may serve from inside the program, with their content-security hashes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

class App;

struct CspHash {
    enum class Kind { script, style };
    Kind kind = Kind::script;
    std::string value; // e.g. "'sha256-...'"
    friend bool operator==(const CspHash&, const CspHash&) = default;
};

using AssetBytes = std::span<const std::uint8_t>;

class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    // Called once at start, after the configured windows exist and before the setup hook.
    virtual void setup(App& app) = 0;
    // The bytes stored under `path`, or nothing.
    virtual std::optional<AssetBytes> get(std::string_view path) const = 0;
    // Every stored (path, bytes) pair.
    virtual std::vector<std::pair<std::string_view, AssetBytes>> iterate() const = 0;
    // The hashes that apply to the page stored under `page_path`, then those for every page.
    virtual std::vector<CspHash> csp_hashes(std::string_view page_path) const = 0;
};

// An asset table over constant data: files by path, hashes for every page, and per-page hashes.
class AssetTable final : public AssetProvider {
public:
    using Files = std::map<std::string, AssetBytes, std::less<>>;
    using PageHashes = std::map<std::string, std::vector<CspHash>, std::less<>>;

    AssetTable() = default; // holds no files
    AssetTable(Files files, std::vector<CspHash> global_hashes, PageHashes page_hashes);

    void setup(App& app) override;
    std::optional<AssetBytes> get(std::string_view path) const override;
    std::vector<std::pair<std::string_view, AssetBytes>> iterate() const override;
    std::vector<CspHash> csp_hashes(std::string_view page_path) const override;

private:
    Files files_;
    std::vector<CspHash> global_hashes_;
    PageHashes page_hashes_;
};

} // namespace shell
