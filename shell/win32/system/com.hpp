// The little of COM the backend needs on its own: a counted pointer to an interface, handler objects
// built from a function for the runtime's callback interfaces, and the text the runtime hands out or
// takes in CoTaskMem memory. The interfaces themselves come from the SDK's headers.
#pragma once

#include "shell/win32/system/text.hpp"

#include <objbase.h>
#include <unknwn.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace shell::win32 {

// Holds one reference to an interface and releases it when it goes.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& other) : pointer_(other.pointer_)
    {
        if (pointer_ != nullptr)
            pointer_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference the caller holds.
    static ComPtr adopt(Interface* pointer)
    {
        ComPtr held;
        held.pointer_ = pointer;
        return held;
    }
    // Adds a reference of its own.
    static ComPtr share(Interface* pointer)
    {
        if (pointer != nullptr)
            pointer->AddRef();
        return adopt(pointer);
    }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // For an out parameter: lets go of what is held and hands out the slot.
    Interface** put()
    {
        reset();
        return &pointer_;
    }
    void reset()
    {
        if (pointer_ != nullptr)
            std::exchange(pointer_, nullptr)->Release();
    }

    // The same object through another of its interfaces; empty when it has not got that one.
    template <class Other>
    ComPtr<Other> as(const IID& other_id) const
    {
        ComPtr<Other> other;
        if (pointer_ != nullptr && FAILED(pointer_->QueryInterface(other_id, reinterpret_cast<void**>(other.put()))))
            other.reset();
        return other;
    }

private:
    Interface* pointer_ = nullptr;
};

// The reference count and IUnknown of an object that implements one interface (besides IUnknown).
// The object deletes itself when the last reference goes; `Self` is the final class.
//
// COM interfaces have no virtual destructor: an object is never deleted through one, only by its own
// Release, through its final class, so the warning about the interface's destructor does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Self, class Interface>
class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, interface_id_)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete static_cast<Self*>(this);
        return left;
    }

protected:
    explicit ComObject(const IID& interface_id) : interface_id_(interface_id) {}
    // Only Release deletes, through the final class.
    ~ComObject() = default;

private:
    const IID& interface_id_;
    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

template <class Interface, class Invoke = decltype(&Interface::Invoke)>
class Handler;

// An object of one of the runtime's handler interfaces, whose Invoke calls a function. Nothing thrown
// leaves it: the runtime's frames are below.
template <class Interface, class... Args>
class Handler<Interface, HRESULT (Interface::*)(Args...)> final
    : public ComObject<Handler<Interface, HRESULT (Interface::*)(Args...)>, Interface> {
public:
    using Function = std::function<HRESULT(Args...)>;

    static ComPtr<Interface> make(const IID& interface_id, Function function)
    {
        return ComPtr<Interface>::adopt(new Handler(interface_id, std::move(function)));
    }

    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override
    {
        try {
            return function_(args...);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

private:
    friend class ComObject<Handler, Interface>;
    Handler(const IID& interface_id, Function function)
        : ComObject<Handler, Interface>(interface_id), function_(std::move(function))
    {
    }
    ~Handler() = default;

    Function function_;
};

// A handler of the runtime's interface `Interface`, named by its IID, calling `function`.
template <class Interface, class Function>
ComPtr<Interface> make_handler(const IID& interface_id, Function function)
{
    return Handler<Interface>::make(interface_id, std::move(function));
}

// Text the runtime handed out in CoTaskMem memory, freed here.
class TaskMemText {
public:
    TaskMemText() = default;
    TaskMemText(const TaskMemText&) = delete;
    TaskMemText& operator=(const TaskMemText&) = delete;
    ~TaskMemText() { CoTaskMemFree(text_); }

    wchar_t** put()
    {
        CoTaskMemFree(std::exchange(text_, nullptr));
        return &text_;
    }
    std::wstring_view view() const { return text_ != nullptr ? std::wstring_view(text_) : std::wstring_view(); }
    std::string utf8() const { return to_utf8(view()); }

private:
    wchar_t* text_ = nullptr;
};

// A copy of `text` in CoTaskMem memory, for the runtime to free; nullptr when memory runs out.
inline wchar_t* task_mem_copy(std::wstring_view text)
{
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy != nullptr) {
        text.copy(copy, text.size());
        copy[text.size()] = L'\0';
    }
    return copy;
}

} // namespace shell::win32
