// Runs a build's tools on a worker thread while the window goes on painting and can stop them.
#pragma once

#include <functional>
#include <vector>

#include "buildtools/build_log.h"

// The result line of a build that was stopped.
inline constexpr const char* kBuildStoppedText = "Сборка остановлена. Программа не собрана.";

// Runs RunToolSteps on a worker thread. Meanwhile this (the window's) thread
// handles every event and hands the lines to `show` in batches as they arrive,
// in order (what input reaches the window meanwhile is the caller's to limit:
// see BuildInputGuard). When `stop` is requested, the running tool ends with its
// whole process tree, no further tool starts, and the lines end with
// kBuildStoppedText; the outcome is then "not built". Returns once every line
// was shown. Any other exception of the worker is raised here.
buildtools::BuildOutcome RunToolsInBackground(
    const std::vector<buildtools::ToolStep>& steps, platform::ToolRunner& runner,
    const buildtools::HintTable& hints, platform::StopFlag& stop,
    const std::function<void(std::vector<buildtools::LogLine>&)>& show);
