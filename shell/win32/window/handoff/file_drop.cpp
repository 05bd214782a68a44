#include "shell/win32/window/handoff/file_drop.hpp"

#include "shell/win32/system/system_error.hpp"
#include "shell/win32/system/text.hpp"

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace shell::win32 {

namespace {

// The paths of the files a drag carries (CF_HDROP); none when it carries no file list.
std::vector<std::string> file_paths(IDataObject* data)
{
    std::vector<std::string> paths;
    if (data == nullptr)
        return paths;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium)))
        return paths;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        auto drop = static_cast<HDROP>(medium.hGlobal);
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            const UINT length = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring path(length + 1, L'\0');
            const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
            path.resize(copied);
            if (!path.empty())
                paths.push_back(to_utf8(path));
        }
    }
    ReleaseStgMedium(&medium);
    return paths;
}

} // namespace

ComPtr<DropTarget> DropTarget::make(HWND window, Deliver deliver)
{
    return ComPtr<DropTarget>::adopt(new DropTarget(window, std::move(deliver)));
}

DropTarget::DropTarget(HWND window, Deliver deliver)
    : ComObject(IID_IDropTarget), window_(window), deliver_(std::move(deliver))
{
}

void DropTarget::detach() { deliver_ = nullptr; }

PhysicalPoint DropTarget::client_point(POINTL point) const
{
    POINT client{point.x, point.y};
    ScreenToClient(window_, &client);
    return {client.x, client.y};
}

void DropTarget::deliver(const std::optional<DropNotice>& notice) const
{
    if (notice && deliver_)
        deliver_(*notice);
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect)
{
    std::vector<std::string> paths = file_paths(data);
    carries_files_ = !paths.empty();
    deliver(tracker_.entered(std::move(paths), client_point(point)));
    if (effect != nullptr)
        *effect = carries_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL point, DWORD* effect)
{
    deliver(tracker_.moved(client_point(point)));
    if (effect != nullptr)
        *effect = carries_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT DropTarget::DragLeave()
{
    carries_files_ = false;
    deliver(tracker_.left());
    return S_OK;
}

HRESULT DropTarget::Drop(IDataObject*, DWORD, POINTL point, DWORD* effect)
{
    // The paths are the ones the drag entered with.
    const bool accepted = carries_files_;
    carries_files_ = false;
    deliver(tracker_.dropped(client_point(point)));
    if (effect != nullptr)
        *effect = accepted ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

base::Result<void> ChildWindowDrops::take(HWND host, DropTarget::Deliver deliver)
{
    release();
    target_ = DropTarget::make(host, std::move(deliver));
    std::vector<HWND> children;
    EnumChildWindows(
        host,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    const DWORD this_thread = GetCurrentThreadId();
    for (HWND child : children) {
        // Windows of the runtime's own processes are under the ones of this thread, which OLE asks first.
        if (GetWindowThreadProcessId(child, nullptr) != this_thread)
            continue;
        // The runtime's target, where it registered one, gives way to the shell's.
        RevokeDragDrop(child);
        const HRESULT registered = RegisterDragDrop(child, target_.get());
        if (FAILED(registered))
            return system_error("the files dropped on the web view could not be taken", registered);
        windows_.push_back(child);
    }
    return {};
}

void ChildWindowDrops::release()
{
    for (HWND window : windows_)
        if (IsWindow(window))
            RevokeDragDrop(window);
    windows_.clear();
    if (target_) {
        target_->detach();
        target_.reset();
    }
}

} // namespace shell::win32
