// A play-in-editor test script read from its file: the steps of its enabled
// blocks, in document order, with their texts as the file gives them (the
// scripter turns decimals into numbers). A step or a target lacking a
// required attribute is left out with a log line naming it and its line;
// the rest of the file still counts. Main thread only.
#pragma once

#include "world/ActionSequenceRef.h"

#include <optional>
#include <string>
#include <vector>

struct PIEScriptKismet
{
    bool mEnabled = true;
    std::wstring mSequence;
    std::wstring mEvent;
    std::wstring mSource;
    std::optional<std::wstring> mTimeDelta;
    std::optional<std::wstring> mImpactTime;
    bool mHasTargets = false;
    std::wstring mPrimary;
    std::vector<std::wstring> mSecondaries;
    SequenceNameValues mPairs;
};

struct PIEScriptDocument
{
    // False when the file could not be read at all (missing, refused, not
    // well-formed, no "PIEScript" root, a bad boolean, Targets without a
    // Primary); mProblem then says why, with the file and line.
    bool read(const std::string& aPath);

    std::vector<PIEScriptKismet> mKismets;
    // One line per element left out for a missing attribute.
    std::vector<std::string> mSkipped;
    std::string mProblem;
};
