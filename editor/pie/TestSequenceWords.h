// The words after the play viewport's "TestSequence" command: the event
// kind they name ("HitCrit", "Designer 3", "Arcway 14"; case does not
// matter), or none for an unknown word, a missing one or a number out of
// range, which the command ignores without a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int32_t> TestSequenceKind(std::wstring_view aWords);
