// The file name a download is saved under in the download folder.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The name the engine suggests, as one plain file name, numbered when an earlier attempt's name was
// taken: attempt 0 is the name itself, attempt n the name with " (n)" before its extension
// ("report.csv", "report (1).csv", "report (2).csv"; ".profile (1)", "notes (1)"). Of a suggestion
// with folders only the last part counts; one that leaves no name ("", ".", "..", "a/") becomes
// "download".
std::string download_file_name(std::string_view suggested, unsigned attempt);

} // namespace shell
