// The shell's own hosts in a WebView2 web view (http://ipc.localhost and the asset host): a request the
// runtime intercepted, as the portable request the shell answers, and the shell's answer as the
// runtime's response. WebView::on_web_resource_requested, defined beside these, answers every request
// to those hosts.
#pragma once

#include "shell/page/page_requests.hpp"
#include "shell/win32/system/com.hpp"

#include <WebView2.h>

#include <optional>

namespace shell::win32 {

// Method, address, headers and body; nothing when the request cannot be read. A body that cannot be
// read, or is larger than a message may be, is left out (HostRequest::body).
std::optional<HostRequest> host_request(ICoreWebView2WebResourceRequest* request);

// Nothing when the runtime cannot make it.
ComPtr<ICoreWebView2WebResourceResponse> runtime_response(ICoreWebView2Environment* environment,
                                                          const HostResponse& answer);

} // namespace shell::win32
