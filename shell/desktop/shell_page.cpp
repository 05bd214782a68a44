#include "shell/desktop/shell_page.hpp"

#include "shell/desktop/ui_text.hpp"

namespace shell {

std::string_view shell_page_style()
{
    // The engine's own page colours follow prefers-color-scheme once the page takes both schemes; the
    // action link's colours are chosen for each.
    return R"(:root { color-scheme: light dark; }
body { font: 15px/1.5 system-ui, sans-serif; margin: 0; display: flex; min-height: 100vh;
  align-items: center; justify-content: center; overflow-wrap: break-word; hyphens: auto; }
main { max-width: 36em; min-width: 0; padding: 2em; }
h1 { font-size: 1.4em; font-weight: 600; margin: 0 0 .6em; }
a.action { display: inline-block; margin-top: 1.2em; padding: .5em 1.2em; border-radius: 6px;
  background: #1c5fbf; color: #fff; text-decoration: none; font-weight: 600; }
a.action:focus-visible, a.action:focus { outline: 3px solid #6b9be6; outline-offset: 2px; }
@media (prefers-color-scheme: dark) {
  a.action { background: #2a6acc; color: #fff; }
  a.action:focus-visible, a.action:focus { outline-color: #9dbff2; }
}
)";
}

std::string html_escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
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
