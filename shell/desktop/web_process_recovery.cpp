#include "shell/desktop/web_process_recovery.hpp"

#include "shell/desktop/load_failure.hpp"
#include "shell/desktop/shell_page.hpp"
#include "shell/desktop/ui_text.hpp"

namespace shell {

RecoveryAction WebProcessRecovery::process_ended()
{
    Clock::time_point now = now_();
    bool again_soon = last_end_ && now - *last_end_ < repeat_window;
    last_end_ = now;
    return again_soon ? RecoveryAction::show_stopped_page : RecoveryAction::load_again;
}

std::string stopped_page_html(std::string_view address)
{
    // TRANSLATORS: The title and heading of the page shown when the web page stopped working (its
    // process ended) twice within a minute.
    std::string heading = html_escape(ui_text("The dashboard stopped"));
    // TRANSLATORS: The explanation under "The dashboard stopped".
    std::string explanation =
        html_escape(ui_text("It stopped working twice within a minute, so it was not loaded again."));
    // TRANSLATORS: The link on the page shown when the web page stopped working; it loads the page again.
    std::string reload = html_escape(ui_text("Reload"));
    return "<!doctype html>\n<html lang=\"" + html_escape(ui_language_tag()) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + heading + "</title>\n<style>\n" +
           std::string(shell_page_style()) + "</style>\n</head>\n<body>\n<main>\n<h1>" + heading + "</h1>\n<p>" +
           explanation + "</p>\n<a id=\"reload\" class=\"action\" href=\"" + html_escape(address) + "\">" + reload +
           "</a>\n</main>\n<script>document.getElementById(\"reload\").focus();</script>\n</body>\n</html>\n";
}

} // namespace shell
