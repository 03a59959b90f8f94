// The game's level-script actions that reach the sequence manager.
#pragma once

#include "platform/engine/UnSequence.h"

#include <cstdint>

// The variable actions' common part: the scope key of their reference's
// variables in the sequence manager's store, given by the reference.
class USeqAct_ScopedVariable : public USequenceAction
{
    DECLARE_CLASS(USeqAct_ScopedVariable, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    std::uint32_t ScopeKey = 0;
};
