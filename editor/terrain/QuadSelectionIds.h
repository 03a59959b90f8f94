// The command ids of the terrain editor panel's Quad Selection group, as
// one table: X(name, id, option bit or 0).
#pragma once

#include <cstdint>

// Each user of the table passes a macro that picks the columns it needs. Ids must stay unique, and
// the nonzero option bits are separate powers of two so that they can be combined in one mask.
#define ARV_QUAD_SELECTION_IDS(X)   \
    X(Apply, 32898, 0)              \
    X(Show, 32899, 0)               \
    X(Save, 32900, 0)               \
    X(Load, 32901, 0)               \
    X(FlipX, 32902, 0)              \
    X(FlipZ, 32903, 0)              \
    X(Copy, 32904, 0)               \
    X(Select, 32905, 0)             \
    X(Paste, 32906, 0)              \
    X(Rotate, 32907, 0)             \
    X(Deselect, 32908, 0)           \
    X(SelectAll, 32909, 0)          \
    X(Convert, 32910, 0)            \
    X(Offset, 32911, 0)             \
    X(Replace, 32912, 0)            \
    X(Displace, 32913, 0)           \
    X(Combine, 32914, 0)            \
    X(Height, 32915, 0x01)          \
    X(Alpha, 32916, 0x02)           \
    X(Layer, 32917, 0x04)           \
    X(StaticMesh, 32918, 0x08)      \
    X(SnapToActor, 32919, 0x10)     \
    X(AlignToTop, 32920, 0x20)

enum EQuadSelectionId : std::int32_t
{
// Takes name and id and drops the bit, so the row for Height becomes IDQS_Height = 32915. A row
// added to the table gets its enumerator here by itself.
#define ARV_QUAD_ID(Name, Id, Bit) IDQS_##Name = Id,
    ARV_QUAD_SELECTION_IDS(ARV_QUAD_ID)
#undef ARV_QUAD_ID
};
