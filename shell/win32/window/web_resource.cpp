/*
 * Translates between the runtime's COM objects and the shell's portable request and answer.
 * host_request() copies the method, address, headers and body out as UTF-8 values, so its result
 * holds nothing of the runtime's; runtime_response() goes the other way, wrapping the body in a
 * memory stream and the headers in one text block.
 */
#include "shell/win32/window/web_resource.hpp"

#include "shell/win32/system/text.hpp"

#include <shlwapi.h>

namespace shell::win32 {

namespace {

HeaderList request_headers(ICoreWebView2WebResourceRequest* request)
{
    HeaderList headers;
    ComPtr<ICoreWebView2HttpRequestHeaders> all;
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> header;
    if (FAILED(request->get_Headers(all.put())) || !all || FAILED(all->GetIterator(header.put())) || !header)
        return headers;
    BOOL has_current = FALSE;
    // An empty collection ends the loop at once. A header that cannot be read is skipped, while a
    // failed step forward ends the list with what was gathered so far.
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

std::optional<std::string> request_body(ICoreWebView2WebResourceRequest* request)
{
    ComPtr<IStream> content;
    // A request without content, such as a plain GET, has an empty body, which differs from the
    // missing body of a stream that fails while being read.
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
    // SHCreateMemStream copies the bytes, so the answer may go before the response does.
    auto content = ComPtr<IStream>::adopt(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()), static_cast<UINT>(answer.body.size())));
    if (!content)
        return response;
    const std::wstring reason = to_utf16(answer.reason);
    const std::wstring headers = to_utf16(header_block(answer));
    if (FAILED(environment->CreateWebResourceResponse(content.get(), static_cast<int>(answer.status), reason.c_str(),
                                                      headers.c_str(), response.put())))
        response.reset();
    return response;
}

} // namespace shell::win32
