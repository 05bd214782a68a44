// Files dragged onto the web view from outside: the shell's own drop target takes the place of the
// runtime's on the runtime's windows, so neither the page nor the runtime sees such drags, and turns
// drags that carry files into drop notices.
#pragma once

#include "base/result.hpp"
#include "shell/page/bridge/drop_notice.hpp"
#include "shell/win32/system/com.hpp"

#include <windows.h>
#include <oleidl.h>

#include <functional>
#include <vector>

namespace shell::win32 {

class DropTarget final : public ComObject<DropTarget, IDropTarget> {
public:
    using Deliver = std::function<void(const DropNotice&)>;

    // Positions are reported in the client coordinates of `window`.
    static ComPtr<DropTarget> make(HWND window, Deliver deliver);

    // No notice is delivered any more; the target may live on in OLE until it is revoked.
    void detach();

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    friend class ComObject<DropTarget, IDropTarget>;
    DropTarget(HWND window, Deliver deliver);
    ~DropTarget() = default;

    PhysicalPoint client_point(POINTL point) const;
    void deliver(const std::optional<DropNotice>& notice) const;

    HWND window_;
    Deliver deliver_;
    DropTracker tracker_;
    // Whether the drag being followed carries files: only those may be dropped.
    bool carries_files_ = false;
};

// One drop target registered on the windows of this thread below a web view's host window, which
// the runtime made, in place of the targets the runtime registered there itself.
class ChildWindowDrops {
public:
    ChildWindowDrops() = default;
    ChildWindowDrops(const ChildWindowDrops&) = delete;
    ChildWindowDrops& operator=(const ChildWindowDrops&) = delete;
    ~ChildWindowDrops() { release(); }

    // Positions are reported in the client coordinates of `host`. A window that refuses the target
    // ends the registration with an error; the windows registered until then keep it until release().
    base::Result<void> take(HWND host, DropTarget::Deliver deliver);

    // Revokes the target from those of its windows that still exist, which must happen before they
    // go; no notice is delivered any more.
    void release();

private:
    ComPtr<DropTarget> target_;
    std::vector<HWND> windows_;
};

} // namespace shell::win32
