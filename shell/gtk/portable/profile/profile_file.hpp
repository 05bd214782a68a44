// Small files the shell keeps in the profile folder (the kept permission answers, say) are read as
// untrusted input: anyone who could put something else at their path must not be able to make the
// start wait, read a file elsewhere through a link, or fill the memory.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace shell {

// The kept answers are a few lines for each site; far more is no file the shell wrote.
inline constexpr std::size_t profile_file_limit = 1 << 20;

// The whole text of the regular file at `path`, opened without following a link in its last component
// and without waiting (a FIFO or a device at that path is refused, not opened for good), when it has at
// most `limit` bytes. Anything else is an error saying why; a file that does not exist is one too.
base::Result<std::string> read_profile_file(const std::filesystem::path& path, std::size_t limit = profile_file_limit);

// The first `count` bytes of the regular file at `path` (all of it when it is shorter), opened as
// read_profile_file opens it, whatever the file's size: a look at a file's header.
base::Result<std::string> read_profile_file_start(const std::filesystem::path& path, std::size_t count);

} // namespace shell
