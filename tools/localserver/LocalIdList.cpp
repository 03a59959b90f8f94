/*
 * Splits a section's text at white space and appends each word's number until one is refused.
 */
#include "tools/localserver/LocalIdList.h"

#include <sstream>

bool LocalReadIdList(const DataSection& aSection, std::vector<std::int32_t>& aOut, std::size_t aMax,
                     const char* aWhat, std::string& aError)
{
    std::istringstream words(aSection.asString());
    std::string word;
    while (words >> word)
    {
        std::int32_t id = 0;
        std::istringstream number(word);
        // The eof test refuses "12x", where the number reads but a letter is left; a value too
        // large for 32 bits fails the read itself.
        if (!(number >> id) || !number.eof() || id <= 0)
        {
            aError = aSection.where() + ": \"" + word + "\" is no " + aWhat;
            return false;
        }
        if (aOut.size() >= aMax)
        {
            aError = aSection.where() + ": more than " + std::to_string(aMax) + " ids";
            return false;
        }
        aOut.push_back(id);
    }
    return true;
}
