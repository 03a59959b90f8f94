/*
 * Registers the engine's animation classes first, then the game's own, then the script natives
 * that work on them.
 */
#include "player/ARVAnimClasses.h"

#include "player/ARVAnimController.h"
#include "player/ARVAnimNotify.h"
#include "player/ARVAnim_Aim.h"
#include "player/ARVAnim_BlendByDirection.h"
#include "player/ARVAnim_BlendByPhysics.h"
#include "player/ARVAnim_BonePose.h"
#include "player/ARVAnim_Choosers.h"
#include "player/ARVAnim_Posture.h"
#include "player/ARVAnim_SequenceListPlayer.h"
#include "player/ARVAnim_TurnInPlace.h"
#include "player/ARVSkelControlLimb.h"
#include "player/ARVSkelControlWeaponRecoil.h"

void RegisterARVAnimClasses()
{
    appRegisterAnimClasses();
// Each entry of the included list expands to one StaticClass call, so a class added there also
// needs its header included above.
#define ARV_ANIM_CLASS(Class) Class::StaticClass();
#include "player/ARVAnimClasses.def"
#undef ARV_ANIM_CLASS
    RegisterARVAnimNatives();
}
