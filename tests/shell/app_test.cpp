/*
 * Starts applications and builds windows against a RecordingBackend, then checks the windows it
 * lists and the errors that come back. An App takes the backend, a context from test_context() and
 * a fresh key, and is then driven through start_application() or a WindowBuilder. The order of
 * starting shows in the file-wide events list, to which RecordingAssets and a setup hook append,
 * so a test that reads the list clears it first. The page address test at the end needs no App,
 * only a configuration.
 */
#include "shell/app.hpp"
#include "shell/headless/recording_backend.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

// The icon test compares the address of these bytes, not their values, so they have to stay in one
// place for the whole run.
constexpr std::array<std::uint8_t, 4> red_pixel{255, 0, 0, 255};

shell::ApplicationContext test_context()
{
    shell::ApplicationContext context;
    context.assets = std::make_unique<shell::AssetTable>();
    context.default_window_icon = shell::RgbaImage{1, 1, red_pixel};
    return context;
}

// With create false the window stays in the configuration but is not opened at the start.
shell::WindowConfig configured_window(std::string label, bool create)
{
    shell::WindowConfig window;
    window.settings.label = std::move(label);
    window.create = create;
    return window;
}

// Records, in order, what happened while the application started.
std::vector<std::string> events;

// Serves no assets at all; its one purpose is to note in events when the application calls
// setup().
class RecordingAssets final : public shell::AssetProvider {
public:
    void setup(shell::App&) override { events.push_back("assets setup"); }
    std::optional<shell::AssetBytes> get(std::string_view) const override { return std::nullopt; }
    std::vector<std::pair<std::string_view, shell::AssetBytes>> iterate() const override { return {}; }
    std::vector<shell::CspHash> csp_hashes(std::string_view) const override { return {}; }
};

TEST(App, StartsConfiguredWindowsThenAssetsThenTheSetupHookOnce)
{
    events.clear();
    shell::RecordingBackend backend;
    auto context = test_context();
    // The provider has to be swapped before the context is moved into the App.
    context.assets = std::make_unique<RecordingAssets>();
    context.config.app.windows = {configured_window("first", true), configured_window("skipped", false)};
    shell::App app(backend, std::move(context), *shell::BridgeKey::generate());

    shell::Builder builder;
    // The hook counts the configured windows, not the opened ones, so the skipped window is
    // included and the text says 2.
    builder.setup([](shell::App& running) -> base::Result<void> {
        events.push_back("hook with " + std::to_string(running.context().config.app.windows.size()) + " configured");
        return {};
    });
    shell::start_application(app, builder);

    ASSERT_EQ(backend.windows().size(), 1u);
    EXPECT_EQ(backend.windows()[0].label, "first");
    // Comparing the whole list also catches a second call of either step, not just a wrong order.
    EXPECT_EQ(events, (std::vector<std::string>{"assets setup", "hook with 2 configured"}));
}

TEST(App, TheDefaultSetupHookCreatesNoWindow)
{
    shell::RecordingBackend backend;
    shell::App app(backend, test_context(), *shell::BridgeKey::generate());
    shell::start_application(app, shell::Builder{});
    EXPECT_TRUE(backend.windows().empty());
}

TEST(App, AWindowWithoutAnIconGetsTheDefaultOne)
{
    shell::RecordingBackend backend;
    shell::App app(backend, test_context(), *shell::BridgeKey::generate());
    ASSERT_TRUE(shell::WindowBuilder(app, "plain", shell::AppPath{"index.html"}).build().ok());

    // The expectation below compares this array's address with the recorded icon's, so the array
    // has to outlive the window's creation.
    constexpr std::array<std::uint8_t, 4> blue{0, 0, 255, 255};
    ASSERT_TRUE(shell::WindowBuilder(app, "own", shell::AppPath{"index.html"}).icon({1, 1, blue}).build().ok());

    ASSERT_EQ(backend.windows().size(), 2u);
    ASSERT_TRUE(backend.windows()[0].icon.has_value());
    // Equal pointers show that the window refers to the default icon's own pixels and not to a
    // copy.
    EXPECT_EQ(backend.windows()[0].icon->pixels.data(), red_pixel.data());
    EXPECT_EQ(backend.windows()[1].icon->pixels.data(), blue.data());
}

TEST(App, LabelsAreUniqueAndAFailedBuildIsAnError)
{
    shell::RecordingBackend backend;
    shell::App app(backend, test_context(), *shell::BridgeKey::generate());
    ASSERT_TRUE(shell::WindowBuilder(app, "main", shell::AppPath{"/"}).build().ok());

    auto again = shell::WindowBuilder(app, "main", shell::AppPath{"/"}).build();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().text, "a window labelled \"main\" already exists");

    // Set only after "main" was built, and tried with an unused label, so the backend is the only
    // cause left for the error. Its text is expected to arrive unchanged.
    backend.fail_window_creation("no display");
    auto failed = shell::WindowBuilder(app, "other", shell::AppPath{"/"}).build();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text, "no display");
}

TEST(AppDeathTest, AFailingSetupHookIsFatalWithTheShellsReport)
{
    // EXPECT_EXIT runs this in a child process, so the fatal exit with status 101 does not end the
    // test program. The pattern is anchored at both ends: any further output on stderr fails the
    // test.
    auto start = [] {
        shell::RecordingBackend backend;
        shell::App app(backend, test_context(), *shell::BridgeKey::generate());
        shell::Builder builder;
        builder.setup([](shell::App&) -> base::Result<void> { return base::make_error("bad address"); });
        shell::start_application(app, builder);
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(101),
                "^Failed to setup app: error encountered during setup hook: bad address\n$");
}

} // namespace

namespace {

TEST(App, ApplicationPagesResolveAgainstTheFrontendLocation)
{
    shell::AppConfig config;
    auto external = shell::resolve_page_address(*base::parse_url("https://elsewhere.example/x"), config);
    ASSERT_TRUE(external.ok());
    EXPECT_EQ(external->href(), "https://elsewhere.example/x");
    // Has to run before the frontend location is set below: without one an application path has no
    // base and is an error, while the full external address above needs none.
    EXPECT_FALSE(shell::resolve_page_address(shell::AppPath{"index.html"}, config).ok());

    config.build.frontend_location = *base::parse_url("https://app.korvelle.com/");
    struct Case {
        std::string path;
        std::string href;
    };
    // Paths resolve as relative references do: "../../up" cannot climb above the root and ends at
    // /up, the query is kept, and a full address replaces the base altogether.
    const Case cases[] = {{"index.html", "https://app.korvelle.com/index.html"},
                          {"/settings?tab=2", "https://app.korvelle.com/settings?tab=2"},
                          {"../../up", "https://app.korvelle.com/up"},
                          {"https://other.example/", "https://other.example/"}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::resolve_page_address(shell::AppPath{c.path}, config)->href(), c.href) << c.path;
}

} // namespace
