// Reference counting and QueryInterface for the scripted runtime's objects, and a counted pointer.
// Each object implements one chain of the SDK's interfaces through its generated stubs class and
// answers for the interface IDs it was given.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <utility>
#include <vector>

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
        if (!IsEqualIID(id, IID_IUnknown) && !answers(id))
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

protected:
    explicit Object(std::initializer_list<IID> ids) : ids_(ids) { ++live_objects; }
    void answer_also(const IID& id) { ids_.push_back(id); }

private:
    bool answers(REFIID id) const
    {
        for (const IID& own : ids_)
            if (IsEqualIID(id, own))
                return true;
        return false;
    }

    std::vector<IID> ids_;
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
