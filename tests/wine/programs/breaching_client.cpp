// A client that breaks the runtime's rules on purpose, to show that the scripted runtime catches it:
// with the web view made, it calls the controller from another thread, then closes it and calls it
// again. The scripted runtime's session then fails with both breaches recorded. It loads the
// WebView2Loader.dll beside it and ends with 0 once done.
#include "shell/win32/system/com.hpp"

#include <windows.h>
#include <WebView2.h>

#include <string>
#include <thread>

using shell::win32::ComPtr;
using shell::win32::make_handler;

namespace {

// Dispatches the thread's messages until `done` holds.
template <class Condition>
void wait_for(Condition done)
{
    MSG message;
    while (!done() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::wstring loader_path()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/")) + L"\\WebView2Loader.dll";
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 2;
    HMODULE loader = LoadLibraryW(loader_path().c_str());
    auto create = loader != nullptr
                      ? reinterpret_cast<decltype(&CreateCoreWebView2EnvironmentWithOptions)>(
                            reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")))
                      : nullptr;
    if (create == nullptr)
        return 3;
    HWND window = CreateWindowExW(0, L"STATIC", L"Breaching client", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);

    ComPtr<ICoreWebView2Environment> environment;
    bool environment_done = false;
    create(nullptr, nullptr, nullptr,
           make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
               IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
               [&](HRESULT, ICoreWebView2Environment* made) {
                   environment = ComPtr<ICoreWebView2Environment>::share(made);
                   environment_done = true;
                   return S_OK;
               })
               .get());
    wait_for([&] { return environment_done; });
    if (!environment)
        return 4;

    ComPtr<ICoreWebView2Controller> controller;
    bool controller_done = false;
    environment->CreateCoreWebView2Controller(window,
                                              make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                                                  IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                                  [&](HRESULT, ICoreWebView2Controller* made) {
                                                      controller = ComPtr<ICoreWebView2Controller>::share(made);
                                                      controller_done = true;
                                                      return S_OK;
                                                  })
                                                  .get());
    wait_for([&] { return controller_done; });
    if (!controller)
        return 5;

    // From another thread, then once closed.
    std::thread([&controller] { controller->put_IsVisible(FALSE); }).join();
    controller->Close();
    controller->put_IsVisible(TRUE);

    controller.reset();
    environment.reset();
    DestroyWindow(window);
    CoUninitialize();
    return 0;
}
