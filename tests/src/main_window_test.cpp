/*
 * Runs the window setup against a recording backend, so the settings can be read back without a
 * display, and starts threads to check the context builder's stack, name and result. The window
 * tests build an App from a context with an empty asset table, call setup_main_window and look at
 * what the backend recorded or which error came back.
 */
#include "context/build_application_context.hpp"
#include "shell/headless/recording_backend.hpp"
#include "src/lib/context_thread.hpp"
#include "src/lib/main_window.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

TEST(MainWindow, TheSetupHookBuildsOneWindowWithEveryFixedSetting)
{
    shell::RecordingBackend backend;
    shell::App app(backend, korvelle::build_application_context(shell::AssetTable{}), *shell::BridgeKey::generate());
    ASSERT_TRUE(korvelle::setup_main_window(app).ok());

    ASSERT_EQ(backend.windows().size(), 1u);
    const auto& window = backend.windows()[0];
    EXPECT_EQ(window.label, "main");
    // get_if gives null when the variant holds another kind of address, so the assertion has to
    // come before the dereference.
    const auto* page = std::get_if<base::Url>(&window.url);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->href(), "https://app.korvelle.com/");
    EXPECT_EQ(window.title, "Korvelle");
    EXPECT_EQ(window.user_agent, "KorvelleDesktop/0.1.1");
    EXPECT_EQ(window.inner_size, (shell::LogicalSize{1280, 860}));
    EXPECT_EQ(window.min_inner_size, (shell::LogicalSize{1024, 700}));
    EXPECT_TRUE(window.resizable);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.transparent);
    EXPECT_TRUE(window.decorations);
    EXPECT_TRUE(window.focused);
    EXPECT_TRUE(window.centred);
    // Left at the shell's defaults.
    EXPECT_FALSE(window.maximized || window.always_on_top || window.always_on_bottom || window.skip_taskbar ||
                 window.content_protected);
    EXPECT_FALSE(window.theme.has_value());
    ASSERT_TRUE(window.icon.has_value());
    // Compares buffer addresses, not pixels: the window must share the context's icon, and an
    // equal copy would fail.
    EXPECT_EQ(window.icon->pixels.data(), app.context().default_window_icon->pixels.data());
}

TEST(MainWindow, AFailedBuildIsReturnedToTheShell)
{
    shell::RecordingBackend backend;
    backend.fail_window_creation("the web view cannot be created");
    shell::App app(backend, korvelle::build_application_context(shell::AssetTable{}), *shell::BridgeKey::generate());
    auto result = korvelle::setup_main_window(app);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text, "the web view cannot be created");
}

TEST(ContextThread, HasAnEightMebibyteStackAndANameStatingItsRole)
{
    // Uses the real thread options with a body of its own, because the thread reads its stack size
    // and name from inside.
    auto probe = base::spawn_thread(korvelle::context_thread_options(), [] {
        std::size_t stack = 0;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        // Linux keeps at most 15 characters of a thread name, and "context-builder" has exactly
        // 15; a longer one could not be read back whole.
        std::ifstream comm("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/comm");
        std::string name;
        std::getline(comm, name);
        return std::make_pair(stack, name);
    });
    ASSERT_TRUE(probe.ok());
    auto [stack, name] = *probe->join();
    EXPECT_EQ(stack, 8u * 1024 * 1024);
    EXPECT_EQ(name, "context-builder");
}

TEST(ContextThread, HandsTheBuiltContextBack)
{
    auto thread = korvelle::start_context_thread(shell::AssetTable{});
    ASSERT_TRUE(thread.ok());
    auto context = thread->join();
    ASSERT_TRUE(context.ok());
    EXPECT_EQ(context->config.identifier, "com.korvelle.desktop");
}

} // namespace
