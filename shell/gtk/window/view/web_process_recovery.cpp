#include "shell/gtk/window/view/web_process_recovery.hpp"

#include "shell/desktop/shell_page.hpp"
#include "shell/desktop/web_process_recovery.hpp"
#include "shell/gtk/system/object_state.hpp"

#include <webkit2/webkit2.h>

namespace shell::gtk {

namespace {

struct Recovery {
    std::string address;
    WebProcessRecovery decision;
};

void on_web_process_terminated(WebKitWebView* web_view, WebKitWebProcessTerminationReason reason, Recovery* recovery)
{
    // An end the shell asked for itself is no failure.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        return;
    switch (recovery->decision.process_ended()) {
    case RecoveryAction::load_again: webkit_web_view_load_uri(web_view, recovery->address.c_str()); break;
    case RecoveryAction::show_stopped_page: {
        // Shown in place of the page, under its address: its button loads the page again.
        std::string page = stopped_page_html(recovery->address);
        webkit_web_view_load_alternate_html(web_view, page.c_str(), recovery->address.c_str(), nullptr);
        break;
    }
    }
}

} // namespace

void recover_from_web_process_ends(WebKitWebView* web_view, std::string address)
{
    auto* recovery = new Recovery{std::move(address), WebProcessRecovery()};
    attach_state(web_view, "shell-web-process-recovery", recovery);
    g_signal_connect(web_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), recovery);
}

} // namespace shell::gtk
