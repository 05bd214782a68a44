/*
 * Decides what follows when a web process ends, and builds the page shown in place of another
 * load. process_ended() compares each end with the one before it, whose time is kept in last_end_;
 * stopped_page_html() depends only on the address it is given.
 */
#include "shell/gtk/portable/web_process_recovery.hpp"

#include "shell/desktop/load_failure.hpp"

namespace shell {

RecoveryAction WebProcessRecovery::process_ended()
{
    Clock::time_point now = now_();
    bool again_soon = last_end_ && now - *last_end_ < repeat_window;
    // Stored for every end, also one that shows the stopped page, so the window slides: were
    // repeat_window 60 s, ends at 0, 50 and 100 s would give load_again, then show_stopped_page
    // twice.
    last_end_ = now;
    return again_soon ? RecoveryAction::show_stopped_page : RecoveryAction::load_again;
}

std::string stopped_page_html(std::string_view address)
{
    // The address lands inside a quoted attribute, so it is escaped: a quote in it would otherwise
    // end the href.
    return R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>The dashboard stopped</title>
<style>
:root { color-scheme: light dark; font: 16px/1.5 system-ui, sans-serif; }
body { margin: 0; min-height: 100vh; display: grid; place-items: center; }
main { max-width: 32em; padding: 2em; text-align: center; }
h1 { font-size: 1.5em; font-weight: 600; margin: 0 0 0.5em; }
a { display: inline-block; margin-top: 1em; padding: 0.5em 1.5em; border-radius: 0.3em;
    background: #1d5fa0; color: #fff; text-decoration: none; }
a:focus { outline: 2px solid #1d5fa0; outline-offset: 2px; }
</style>
</head>
<body>
<main>
<h1>The dashboard stopped</h1>
<p>It stopped working twice within a minute, so it was not loaded again.</p>
<a id="reload" href=")" +
           html_escape(address) + R"(">Reload</a>
</main>
<script>document.getElementById("reload").focus();</script>
</body>
</html>
)";
}

} // namespace shell
