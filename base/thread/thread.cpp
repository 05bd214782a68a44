/*
 * Starts, joins and names operating-system threads, through the Win32 API under _WIN32 and through
 * pthreads elsewhere. start_native_thread packs the entry and its argument into a heap-allocated
 * Start, and the trampoline on the new thread unpacks it, runs the entry and deletes it. The
 * caller gets a NativeThread whose joinable flag says whether there is still a thread to wait for;
 * moves hand the flag over and join clears it, so a second join, or the destructor after one, does
 * nothing.
 */
#include "base/thread/thread.hpp"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace base::detail {

// The source ends up not joinable, so its destructor does not join the thread that moved here.
NativeThread::NativeThread(NativeThread&& other) noexcept
    : handle(std::exchange(other.handle, 0)), joinable(std::exchange(other.joinable, false))
{
}

NativeThread& NativeThread::operator=(NativeThread&& other) noexcept
{
    if (this != &other) {
        // A thread already held is waited for first, since overwriting handle would leave nothing
        // to join it by; the assignment can therefore block.
        join();
        handle = std::exchange(other.handle, 0);
        joinable = std::exchange(other.joinable, false);
    }
    return *this;
}

NativeThread::~NativeThread() { join(); }

#ifdef _WIN32

namespace {
struct Start {
    void (*entry)(void*);
    void* argument;
};

DWORD WINAPI trampoline(LPVOID raw)
{
    auto* start = static_cast<Start*>(raw);
    start->entry(start->argument);
    delete start;
    return 0;
}

std::string describe_last_error()
{
    DWORD code = GetLastError();
    char* buffer = nullptr;
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length ? std::string(buffer, length) : "error " + std::to_string(code);
    if (buffer)
        LocalFree(buffer);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}
} // namespace

Result<NativeThread> start_native_thread(const ThreadOptions& options, void (*entry)(void*), void* argument)
{
    // Belongs to the new thread once CreateThread succeeds; this function must not touch it after
    // that, as trampoline may already have deleted it.
    auto* start = new Start{entry, argument};
    HANDLE thread =
        CreateThread(nullptr, options.stack_size, trampoline, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        delete start;
        return make_error(describe_last_error());
    }
    NativeThread native;
    native.handle = reinterpret_cast<std::uintptr_t>(thread);
    native.joinable = true;
    return native;
}

void NativeThread::join()
{
    if (!joinable)
        return;
    auto thread = reinterpret_cast<HANDLE>(handle);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    joinable = false;
}

void name_current_thread(const std::string& name)
{
    // SetThreadDescription exists from Windows 10 1607 on; look it up so older systems still start.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto set =
        kernel
            ? reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")))
            : nullptr;
    if (!set)
        return;
    std::wstring wide(name.begin(), name.end());
    set(GetCurrentThread(), wide.c_str());
}

#else

namespace {
struct Start {
    void (*entry)(void*);
    void* argument;
};

void* trampoline(void* raw)
{
    auto* start = static_cast<Start*>(raw);
    start->entry(start->argument);
    delete start;
    return nullptr;
}
} // namespace

Result<NativeThread> start_native_thread(const ThreadOptions& options, void (*entry)(void*), void* argument)
{
    pthread_attr_t attributes;
    if (int rc = pthread_attr_init(&attributes); rc != 0)
        return make_error(std::strerror(rc));
    int rc = pthread_attr_setstacksize(&attributes, options.stack_size);
    pthread_t thread{};
    auto* start = new Start{entry, argument};
    // A refused stack size skips the creation and shares the cleanup below with a failed
    // pthread_create.
    if (rc == 0)
        rc = pthread_create(&thread, &attributes, trampoline, start);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        // No thread was started, so trampoline will not free it.
        delete start;
        return make_error(std::strerror(rc));
    }
    NativeThread native;
    native.handle = static_cast<std::uintptr_t>(thread);
    native.joinable = true;
    return native;
}

void NativeThread::join()
{
    if (!joinable)
        return;
    pthread_join(static_cast<pthread_t>(handle), nullptr);
    joinable = false;
}

void name_current_thread(const std::string& name)
{
    // The kernel keeps 15 bytes and the terminating zero.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

#endif

} // namespace base::detail
