/*
 * Turns a script file into plain PIEScriptKismet records by way of gSOAP's generated types. The
 * file is parsed as a whole into a script object tied to the reader's soap context, then walked
 * block by block. What is kept is copied into standard strings, so the records outlive the reader.
 * Disabled steps are recorded too, with mEnabled false, and PIEScriptRunner passes over them.
 */
#include "editor/pie/PIEScriptDocument.h"

#include "ARVPIEScripterBinding.h"
#include "input/SoapFiles.h"

namespace
{
    using namespace ARVPIEScripter;

    // Keeps an absent attribute apart from an empty one. The runner needs this: an absent
    // TimeDelta means a delay of 1 second, while an empty text reads as 0.
    std::optional<std::wstring> Text(const wchar_t* aText)
    {
        return aText != nullptr ? std::optional<std::wstring>(aText) : std::nullopt;
    }

    // Each missing attribute's name, in the schema's order.
    std::string Missing(std::initializer_list<std::pair<const char*, const wchar_t*>> aAttributes)
    {
        // With Sequence and Source absent the result is "Sequence", "Source", quotes included; an
        // empty result means that nothing is missing. An attribute that is present but empty does
        // not count as missing.
        std::string names;
        for (const auto& [name, value] : aAttributes)
            if (value == nullptr)
                names += std::string(names.empty() ? "\"" : ", \"") + name + "\"";
        return names;
    }
}

bool PIEScriptDocument::read(const std::string& aPath)
{
    // Emptied first, so a failed read leaves no steps of an earlier file behind.
    mKismets.clear();
    mSkipped.clear();
    mProblem.clear();
    SoapFileReader reader(aPath, ARVPIEScripter_namespaces);
    if (!reader.isOpen())
    {
        mProblem = aPath + " " + reader.problem();
        return false;
    }
    _action__PIEScript script;
    // Ties the object to the reader's soap context and sets the schema's defaults before the parse
    // fills it.
    script.soap_default(reader.soap());
    if (!reader.read([&](struct soap* aSoap) { return script.soap_get(aSoap, "action:PIEScript", nullptr) != nullptr; }))
    {
        mProblem = reader.problem();
        return false;
    }
    // These count through the whole document, not per block: after a first block of two Kismets,
    // the next block's first has index 2, and lineOfElement is asked with that number.
    std::size_t kismetIndex = 0;
    std::size_t secondaryIndex = 0;
    std::size_t pairIndex = 0;
    const auto skip = [&](const char* aElement, std::size_t aIndex, const std::string& aNames) {
        mSkipped.push_back(aPath + ":" + std::to_string(reader.lineOfElement(aElement, aIndex)) + ": \"" + aElement +
                           "\" without " + aNames + " is skipped");
    };
    for (const _action__PIEScript_KismetBlock& block : script.KismetBlock)
        for (const _action__PIEScript_KismetBlock_Kismet& item : block.Kismet)
        {
            const auto* element = &item;
            const std::size_t index = kismetIndex++;
            const auto* targets = element->Targets;
            const auto* pairs = element->NameValuePairs;
            // The indices of the nested elements move on whatever is kept,
            // so that each skipped one is named at its own line.
            const std::size_t firstSecondary = secondaryIndex;
            const std::size_t firstPair = pairIndex;
            // With 3 Secondaries counted so far and 2 in this step, firstSecondary stays 3 and the
            // next step begins at 5, even when this one is skipped below.
            secondaryIndex += targets != nullptr ? targets->Secondary.size() : 0;
            pairIndex += pairs != nullptr ? pairs->Pair.size() : 0;
            const std::string missing = Missing({{"Sequence", element->Sequence},
                                                 {"Event", element->Event},
                                                 {"Source", element->Source}});
            if (!missing.empty())
            {
                skip("Kismet", index, missing);
                continue;
            }
            if (targets != nullptr && targets->Primary.Name == nullptr)
            {
                skip("Kismet", index, "a \"Name\" of its \"Primary\"");
                continue;
            }
            PIEScriptKismet kismet;
            // Both switches must be on: an enabled step in a disabled block is recorded as
            // disabled.
            kismet.mEnabled = block.Enabled && element->Enabled;
            kismet.mSequence = element->Sequence;
            kismet.mEvent = element->Event;
            kismet.mSource = element->Source;
            kismet.mTimeDelta = Text(element->TimeDelta);
            kismet.mImpactTime = Text(element->ImpactTime);
            if (targets != nullptr)
            {
                kismet.mHasTargets = true;
                kismet.mPrimary = targets->Primary.Name;
                for (std::size_t i = 0; i < targets->Secondary.size(); ++i)
                {
                    // A nameless Secondary costs only itself, while a nameless Primary drops the
                    // whole step above.
                    if (targets->Secondary[i].Name == nullptr)
                        skip("Secondary", firstSecondary + i, "\"Name\"");
                    else
                        kismet.mSecondaries.emplace_back(targets->Secondary[i].Name);
                }
            }
            if (pairs != nullptr)
                for (std::size_t i = 0; i < pairs->Pair.size(); ++i)
                {
                    const auto* pair = &pairs->Pair[i];
                    const std::string absent = Missing({{"Name", pair->Name}, {"Value", pair->Value}});
                    if (!absent.empty())
                        skip("Pair", firstPair + i, absent);
                    else
                        kismet.mPairs.emplace_back(pair->Name, pair->Value);
                }
            mKismets.push_back(std::move(kismet));
        }
    return true;
}
