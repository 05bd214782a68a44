// Reference counting, QueryInterface and the runtime's rules for the scripted runtime's objects, and a
// counted pointer.
#pragma once

#include "record.hpp"
#include "script.hpp"
#include "stubs.hpp"

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace scripted {

// How many of the runtime's objects exist; reported when the runtime is unloaded.
inline std::atomic<long> live_objects{0};

template <class Interface>
class Ref {
public:
    Ref() = default;
    Ref(Interface* pointer, bool add_reference) : pointer_(pointer)
    {
        if (pointer_ != nullptr && add_reference)
            pointer_->AddRef();
    }
    Ref(const Ref& other) : Ref(other.pointer_, true) {}
    Ref(Ref&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~Ref() { reset(); }

    void reset()
    {
        if (pointer_ != nullptr)
            std::exchange(pointer_, nullptr)->Release();
    }
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface& operator*() const { return *pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // Hands a new reference to an out parameter.
    HRESULT copy_to(Interface** out) const
    {
        if (out == nullptr)
            return E_POINTER;
        *out = pointer_;
        if (pointer_ != nullptr)
            pointer_->AddRef();
        return S_OK;
    }

private:
    Interface* pointer_ = nullptr;
};

// Makes an object with one reference, held by the Ref.
template <class Type, class... Args>
Ref<Type> make(Args&&... args)
{
    return Ref<Type>(new Type(std::forward<Args>(args)...), false);
}

// Records a breach of the runtime's rules by the client and returns the error the runtime answers with.
HRESULT fault(const char* breach, const char* method, HRESULT answer);

// The name of an interface the header declares, or the ID's text for one it does not.
std::string interface_name(REFIID id);

// Whether a runtime object can still be used: the controller's Close, or the browser process ending,
// ends its web view with everything that belongs to it.
struct Lifetime {
    bool closed = false;
};

// A scripted object: one family of the SDK's interfaces, through its generated stubs class. It answers
// for the family's versions up to the one the script claims for it (all the header declares, unless
// the script says otherwise), records every interface asked for, and refuses what the runtime refuses:
// a call from a thread other than the one that made it (RPC_E_WRONG_THREAD), and a call once its web
// view is closed (the invalid-state error), each recorded as a fault.
template <class Stubs>
class Object : public Stubs {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { --live_objects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        const bool answered = IsEqualIID(id, IID_IUnknown) || answers(id);
        Record("QueryInterface")
            .text("object", versions_.front().name)
            .text("interface", interface_name(id))
            .flag("answered", answered);
        if (!answered)
            return E_NOINTERFACE;
        *object = static_cast<Stubs*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // The versions of the family this object answers for, oldest first.
    std::span<const InterfaceName> answered_versions() const { return versions_.first(claimed_); }

protected:
    template <std::size_t count>
    explicit Object(const InterfaceName (&versions)[count]) : versions_(versions, count)
    {
        claimed_ = claimed_version(versions[0].name, count);
        ++live_objects;
    }

    // From now on the object lives as long as `lifetime` is open.
    void live_within(std::shared_ptr<const Lifetime> lifetime) { lifetime_ = std::move(lifetime); }
    // Methods that the runtime takes even once closed.
    virtual bool allowed_when_closed(const char* /*method*/) const { return false; }

    HRESULT admit(const char* method) override
    {
        if (GetCurrentThreadId() != thread_)
            return fault("a call off the runtime's thread", method, RPC_E_WRONG_THREAD);
        if (lifetime_ && lifetime_->closed && !allowed_when_closed(method))
            return fault("a call once closed", method, HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
        return S_OK;
    }

private:
    bool answers(REFIID id) const
    {
        for (const InterfaceName& version : answered_versions())
            if (IsEqualIID(id, *version.id))
                return true;
        return false;
    }

    std::span<const InterfaceName> versions_;
    std::size_t claimed_ = 0;
    DWORD thread_ = GetCurrentThreadId();
    std::shared_ptr<const Lifetime> lifetime_;
    std::atomic<ULONG> references_{1};
};

// IUnknown for a small object of the script's own that answers one interface besides IUnknown.
// The platform's interfaces declare no destructor; objects are deleted through this class only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface, const IID& interface_id>
class OneInterface : public Interface {
public:
    virtual ~OneInterface() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, interface_id))
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

} // namespace scripted
