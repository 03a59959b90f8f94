// The session's end with unsaved work: everything selected and deleted
// through the Edit menu (the title marks the map changed), then File > Exit,
// where the editor asks "Save changes to ...?"; the question is
// photographed and answered Discard, so the saved world stays as the
// session saved it. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <vector>

namespace Autoedit
{
    // Screenshots "unsaved_edit" and "unsaved_question"; the last step ends the editor.
    std::vector<FStep> UnsavedQuestionSteps();
}
