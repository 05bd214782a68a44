// The table the command bridge consults for every command a page sends.
#pragma once

namespace shell {

struct AccessTable {};

} // namespace shell
