// The task dialog that tells the user the web-view runtime is missing (its texts:
// shell/win32/portable/texts/runtime_missing_texts.hpp).
#pragma once

namespace shell::win32 {

// Shows the dialog, which links the runtime's download page, and returns once the user has closed
// it. Nothing happens when the dialog cannot be shown.
void show_runtime_missing_dialog();

} // namespace shell::win32
