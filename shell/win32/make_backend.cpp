/*
 * Makes the Windows backend, which the caller owns through the interface.
 */
#include "shell/win32/win32_backend.hpp"

namespace shell {

std::unique_ptr<Backend> make_backend() { return std::make_unique<win32::Win32Backend>(); }

} // namespace shell
