// What the tests' recording runtimes share: each call the code under test makes, written down in order,
// and a step that fails when its name starts with `failing`.
#pragma once

#include "base/result.hpp"

#include <string>
#include <vector>

struct RecordedSteps {
    std::vector<std::string> calls;
    // A step whose name starts with this fails.
    std::string failing;

    base::Result<void> step(std::string call)
    {
        calls.push_back(call);
        if (!failing.empty() && call.starts_with(failing))
            return base::make_error("no " + failing);
        return {};
    }
};
