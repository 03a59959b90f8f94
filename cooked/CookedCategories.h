// The category types of the cooked data, produced from CookedCategories.def:
// CookedCategoryOf<Element>::Type is the category of an element class, and
// CoverNodeCategory is category 0.
#pragma once

#include "cooked/ClientSource.h"
#include "cooked/CookedCharCreationProxy.h"
#include "cooked/CookedCrafting.h"
#include "cooked/CookedFeatureRecords.h"
#include "cooked/CookedKismetEvents.h"
#include "cooked/CookedTexts.h"
#include "cooked/CoverNodeUserCacheData.h"
#include "cooked/DBEffect.h"
#include "cooked/DBGateInfo.h"
#include "cooked/DBInvItem.h"
#include "cooked/InteractionData.h"
#include "cooked/LibCategory.h"
#include "cooked/ServerSource.h"
#include "cooked/ZipStorage.h"

#include <cstdint>

// Declared but not defined, so using an element class without an entry in the .def file stops the
// build instead of picking a default category.
template <class Element>
struct CookedCategoryOf;

// Must be defined before the .def file is included, since each entry there expands to one
// specialization. The id feeds both Id and the LibCategoryKey, so the two cannot differ. An entry
// with id 7 and CookedCharCreationProxy, for instance, makes
// CookedCategoryOf<CookedCharCreationProxy>::Id equal 7. Two entries for the same element class
// would be a redefinition error.
#define COOKED_CATEGORY(aId, aElement, aArchive)                                                                  \
    template <>                                                                                                \
    struct CookedCategoryOf<aElement>                                                                           \
    {                                                                                                          \
        static constexpr int Id = (aId);                                                                        \
        using Type = LibCategory<LibCategoryKey<(aId), std::int32_t, aElement, Detail::ZipStorage, Detail::ServerSource>>; \
        static constexpr const wchar_t* ArchiveName = aArchive;                                                 \
    };
#include "cooked/CookedCategories.def"
#undef COOKED_CATEGORY

using CoverNodeCategory =
    LibCategory<LibCategoryKey<0, const wchar_t*, CoverNodeUserCacheData, Detail::ZipStorage, Detail::ClientSource>>;
