#include "src/lib/guard.hpp"
#include "src/lib/run_sequence.hpp"

int main() { return korvelle::run_guarded(&korvelle::run_sequence); }
