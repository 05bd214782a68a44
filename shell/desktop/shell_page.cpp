#include "shell/desktop/shell_page.hpp"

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

} // namespace shell
