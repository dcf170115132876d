// Runs a build's tools on a worker thread while the window goes on painting.
#pragma once

#include <functional>
#include <vector>

#include "buildtools/build_log.h"

// Runs RunToolSteps on a worker thread. Meanwhile this (the window's) thread
// handles paint and other non-input events and hands the lines to `show` in
// batches as they arrive, in order; input waits until the build has ended, as
// it did while the tools were waited for. Returns once every line was shown.
// An exception of the worker is raised here.
buildtools::BuildOutcome RunToolsInBackground(
    const std::vector<buildtools::ToolStep>& steps, platform::ToolRunner& runner,
    const buildtools::HintTable& hints,
    const std::function<void(std::vector<buildtools::LogLine>&)>& show);
