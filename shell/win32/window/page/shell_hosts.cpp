/*
 * Answers the requests a web view makes to the shell's own hosts. on_web_resource_requested()
 * sorts each request by its address, has the bridge or the assets produce a portable answer, and
 * hands that back to the runtime as a response object. host_request() and runtime_response()
 * convert between the runtime's COM objects and the portable types at either end.
 */
#include "shell/win32/window/page/shell_hosts.hpp"

#include "shell/app.hpp"
#include "shell/win32/system/text.hpp"
#include "shell/win32/window/view/web_view.hpp"

#include <optional>
#include <string>

#include <shlwapi.h>

namespace shell::win32 {

namespace {

// Failing to get at the headers gives an empty list and does not fail the request. A single header
// that cannot be read is skipped, and the walk goes on to the next.
HeaderList request_headers(ICoreWebView2WebResourceRequest* request)
{
    HeaderList headers;
    ComPtr<ICoreWebView2HttpRequestHeaders> all;
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> header;
    if (FAILED(request->get_Headers(all.put())) || !all || FAILED(all->GetIterator(header.put())) || !header)
        return headers;
    BOOL has_current = FALSE;
    while (SUCCEEDED(header->get_HasCurrentHeader(&has_current)) && has_current) {
        TaskMemText name;
        TaskMemText value;
        if (SUCCEEDED(header->GetCurrentHeader(name.put(), value.put())))
            headers.emplace_back(name.utf8(), value.utf8());
        BOOL has_next = FALSE;
        if (FAILED(header->MoveNext(&has_next)) || !has_next)
            break;
    }
    return headers;
}

// An absent body and an unreadable one are kept apart: a request without content gives an empty
// string, while a failed read is reported to read_request_body() as nothing.
std::optional<std::string> request_body(ICoreWebView2WebResourceRequest* request)
{
    ComPtr<IStream> content;
    if (FAILED(request->get_Content(content.put())) || !content)
        return std::string();
    return read_request_body([&content](char* buffer, std::size_t size) -> std::optional<std::size_t> {
        ULONG got = 0;
        // S_FALSE: fewer bytes than asked for, at the end of the stream.
        if (FAILED(content->Read(buffer, static_cast<ULONG>(size), &got)))
            return std::nullopt;
        return got;
    });
}

} // namespace

std::optional<HostRequest> host_request(ICoreWebView2WebResourceRequest* request)
{
    TaskMemText method;
    TaskMemText uri;
    if (request == nullptr || FAILED(request->get_Method(method.put())) || FAILED(request->get_Uri(uri.put())))
        return std::nullopt;
    return HostRequest{method.utf8(), uri.utf8(), request_headers(request), request_body(request)};
}

ComPtr<ICoreWebView2WebResourceResponse> runtime_response(ICoreWebView2Environment* environment,
                                                          const HostResponse& answer)
{
    ComPtr<ICoreWebView2WebResourceResponse> response;
    // The stream holds its own copy of the bytes, so the answer's body need not outlive this call.
    auto content = ComPtr<IStream>::adopt(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()), static_cast<UINT>(answer.body.size())));
    if (!content)
        return response;
    // Kept in named strings because the call below takes bare pointers into them.
    const std::wstring reason = to_utf16(answer.reason);
    const std::wstring headers = to_utf16(header_block(answer));
    // A failed call ends in an empty pointer, the same result as a failed stream, so the caller
    // has one case to test.
    if (FAILED(environment->CreateWebResourceResponse(content.get(), static_cast<int>(answer.status), reason.c_str(),
                                                      headers.c_str(), response.put())))
        response.reset();
    return response;
}

HRESULT WebView::on_web_resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args)
{
    ComPtr<ICoreWebView2WebResourceRequest> request;
    TaskMemText uri;
    if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(uri.put())) || !environment_)
        return S_OK;
    const std::string address = uri.utf8();
    // Stays empty when the bridge's request cannot be read; the page then gets refused_response().
    std::optional<HostResponse> answer;
    // The address alone picks the host, before the method, headers or body are read, so a request
    // that is not for the shell costs no more than this test.
    switch (shell_host_of(address, SchemeStyle::http_host)) {
    case ShellHost::none:
        // Not one of the shell's hosts: the request goes on its way.
        return S_OK;
    case ShellHost::bridge:
        // The bridge needs the whole request, along with the view's source and label, whereas an
        // asset is found by its address alone and skips the conversion.
        if (auto asked = host_request(request.get()))
            answer = answer_bridge_request(app_.bridge(), *asked, {source(), label_, label_});
        break;
    case ShellHost::asset: answer = answer_asset_request(*app_.context().assets, address); break;
    }
    // Every request to the shell's hosts is answered here; none reaches the network.
    if (auto response = runtime_response(environment_.get(), answer.value_or(refused_response())))
        args->put_Response(response.get());
    return S_OK;
}

} // namespace shell::win32
