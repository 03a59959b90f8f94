// The settable fields of animation nodes and skeletal controls, as the tree
// files read and write them.
//
// A class lists its fields once (DescribeProperties): name and a pointer to
// the member. The tree reader parses a line's values into the field; the
// writer formats the field back, so reading what was written gives the same
// object. Values are whitespace-separated tokens; an array takes one token
// per element and a structure element is one token of ':'-separated fields
// ("16384:TurnLeft"). Names and strings are single tokens.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnName.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FAnimPropertyList
{
public:
    // Parses the tokens into the field; false with aError (no position).
    using FParse = std::function<bool(const std::vector<std::string>& aTokens, std::string& aError)>;
    using FFormat = std::function<std::vector<std::string>()>;

    struct FProperty
    {
        std::string Name;
        FParse Parse;
        FFormat Format;
    };

    void Add(const char* aName, float& aField);
    void Add(const char* aName, std::int32_t& aField);
    void Add(const char* aName, std::uint8_t& aField);
    void Add(const char* aName, bool& aField);
    void Add(const char* aName, FName& aField);
    void Add(const char* aName, std::wstring& aField);
    // Three numbers: X Y Z.
    void Add(const char* aName, FVector& aField);
    void Add(const char* aName, std::vector<float>& aField);
    void Add(const char* aName, std::vector<std::int32_t>& aField);
    void Add(const char* aName, std::vector<FName>& aField);
    void Add(const char* aName, std::vector<std::wstring>& aField);
    // A fixed-size array of integers (exactly aCount tokens).
    void Add(const char* aName, std::int32_t* aField, std::size_t aCount);

    // An array of structures: each token is split at ':' into fields that
    // aParseElement turns into one element; aFormatElement gives them back.
    template <class T>
    void AddStructArray(const char* aName, std::vector<T>& aField,
                        std::function<bool(const std::vector<std::string>&, T&, std::string&)> aParseElement,
                        std::function<std::vector<std::string>(const T&)> aFormatElement)
    {
        AddCustom(
            aName,
            [&aField, aParseElement](const std::vector<std::string>& aTokens, std::string& aError) {
                std::vector<T> parsed;
                for (const std::string& token : aTokens)
                {
                    T element{};
                    if (!aParseElement(SplitFields(token), element, aError))
                    {
                        aError = "element '" + token + "': " + aError;
                        return false;
                    }
                    parsed.push_back(std::move(element));
                }
                aField = std::move(parsed);
                return true;
            },
            [&aField, aFormatElement] {
                std::vector<std::string> tokens;
                for (const T& element : aField)
                    tokens.push_back(JoinFields(aFormatElement(element)));
                return tokens;
            });
    }
    void AddCustom(const char* aName, FParse aParse, FFormat aFormat);

    const std::vector<FProperty>& Properties() const { return mProperties; }
    const FProperty* Find(const std::string& aName) const;

    // Single-value parsers the structure readers share.
    static bool ParseFloat(const std::string& aToken, float& aValue, std::string& aError);
    static bool ParseInt(const std::string& aToken, std::int32_t& aValue, std::string& aError);
    static bool ParseName(const std::string& aToken, FName& aValue, std::string& aError);
    static std::string FormatFloat(float aValue);
    static std::string FormatName(const FName& aValue);
    static std::vector<std::string> SplitFields(const std::string& aToken);
    static std::string JoinFields(const std::vector<std::string>& aFields);

private:
    std::vector<FProperty> mProperties;
};
