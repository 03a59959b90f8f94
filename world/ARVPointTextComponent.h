// UARVPointTextComponent: the text label of one point of a region; its
// creator finds the label of a point by the point's number. Game thread only.
#pragma once

#include "world/ARVTextComponent.h"

#include <cstdint>

class UARVPointTextComponent : public UARVTextComponent
{
    DECLARE_CLASS(UARVPointTextComponent, UARVTextComponent, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    // -1: no point.
    std::int32_t PointNumber = -1;
};
