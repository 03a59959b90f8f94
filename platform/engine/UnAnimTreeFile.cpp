/*
 * Turns animation trees into live objects from text, and back into text. Parsing fills a plain
 * description and checks its shape, so that instantiation can look names up and cast without
 * testing them again. Instantiation works in passes: classes, objects, fields, child links,
 * controls, bones. Loading keeps the parsed description by path and builds new objects from it on
 * each call, while writing walks a finished tree and emits statements in an order the parser
 * accepts. Errors travel as a string with file and line, and the first one ends the work.
 */
#include "platform/engine/UnAnimTreeFile.h"

#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnClass.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSkelControl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace
{
    std::string Where(const std::string& aFile, std::int32_t aLine)
    {
        return aFile + ":" + std::to_string(aLine) + ": ";
    }

    // Returns false in every case, so a bool function can fill aError and leave in one statement;
    // functions that return pointers call it and then return null themselves.
    bool Fail(std::string& aError, const std::string& aFile, std::int32_t aLine, const std::string& aReason)
    {
        aError = Where(aFile, aLine) + aReason;
        return false;
    }

    // Letters, digits and '_', 1 ... MaxNameLength of them.
    bool IsPlainName(const std::string& aName)
    {
        if (aName.empty() || aName.size() > FAnimTreeFileLimits::MaxNameLength)
            return false;
        // The ranges are compared directly instead of through isalnum, so the locale has no
        // influence and bytes of multi-byte characters are refused.
        return std::all_of(aName.begin(), aName.end(), [](char aChar) {
            return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') || (aChar >= '0' && aChar <= '9') ||
                   aChar == '_';
        });
    }

    // Splits at the first dot only. In "A.B.C" the second part is "B.C", whose dot fails
    // IsPlainName, so exactly one dot is accepted and neither side may be empty.
    bool IsClassPath(const std::string& aPath)
    {
        const std::size_t dot = aPath.find('.');
        return dot != std::string::npos && IsPlainName(aPath.substr(0, dot)) && IsPlainName(aPath.substr(dot + 1));
    }

    // Splits at spaces and tabs, with no quoting or escapes, so a value can't contain a blank. The
    // tokens produced are never empty, which lets the parser read tokens[0][0] once it knows there
    // is a token.
    bool Tokenise(const std::string& aLine, std::vector<std::string>& aTokens)
    {
        aTokens.clear();
        std::size_t position = 0;
        while (position < aLine.size())
        {
            while (position < aLine.size() && (aLine[position] == ' ' || aLine[position] == '\t'))
                ++position;
            if (position >= aLine.size())
                break;
            const std::size_t start = position;
            while (position < aLine.size() && aLine[position] != ' ' && aLine[position] != '\t')
                ++position;
            // Tested before the push, so a line with exactly MaxTokensPerLine tokens passes and
            // the next token is what makes it fail.
            if (aTokens.size() >= FAnimTreeFileLimits::MaxTokensPerLine)
                return false;
            aTokens.push_back(aLine.substr(start, position - start));
        }
        return true;
    }

    // The record's class, when it is aBase or derives from it.
    UClass* FindRecordClass(const FAnimTreeRecord& aRecord, UClass* aBase, const std::string& aFile,
                            std::string& aError)
    {
        UClass* found = UClass::StaticFindClass(appFromUTF8(aRecord.ClassPath));
        if (found == nullptr)
        {
            Fail(aError, aFile, aRecord.Line, "unknown class '" + aRecord.ClassPath + "'");
            return nullptr;
        }
        if (!found->IsChildOf(aBase))
        {
            Fail(aError, aFile, aRecord.Line,
                 "class '" + aRecord.ClassPath + "' is not a " + appToUTF8(aBase->GetName()));
            return nullptr;
        }
        return found;
    }

    // T is only used for the cast, so aBase must be the class of T or one derived from it: the
    // IsChildOf test in FindRecordClass is what makes the static_cast valid.
    template <class T>
    T* MakeObject(const FAnimTreeRecord& aRecord, UClass* aBase, UObject* aOuter, const std::string& aFile,
                  std::string& aError)
    {
        UClass* found = FindRecordClass(aRecord, aBase, aFile, aError);
        return found != nullptr ? static_cast<T*>(UObject::StaticConstructObject(found, aOuter)) : nullptr;
    }

    // The node records in the order the tree ticks them (parents first, each
    // child's branch before the next child), then any not below the root.
    std::vector<std::size_t> TickOrder(const FAnimTreeDesc& aDesc)
    {
        std::map<std::string, std::size_t> byName;
        // Filled from the last record to the first so that, if a name occurs twice, the earliest
        // record keeps it. The decrement inside the condition also handles an empty list without
        // the unsigned index wrapping.
        for (std::size_t index = aDesc.Nodes.size(); index-- > 0;)
            byName[aDesc.Nodes[index].Name] = index;
        std::vector<std::size_t> order;
        std::vector<bool> placed(aDesc.Nodes.size(), false);
        std::vector<std::size_t> pending;
        // The first round starts at record 0, the root, and places everything below it. Later
        // rounds only find work in records the root doesn't reach, so each index ends up in the
        // order exactly once.
        for (std::size_t start = 0; start < aDesc.Nodes.size(); ++start)
        {
            if (placed[start])
                continue;
            pending.push_back(start);
            while (!pending.empty())
            {
                const std::size_t index = pending.back();
                pending.pop_back();
                if (placed[index])
                    continue;
                placed[index] = true;
                order.push_back(index);
                const auto& children = aDesc.Nodes[index].Children;
                // Pushed in reverse because the stack hands back the last entry first. With root
                // children A and B, and C below A, B then A are pushed; A is popped and pushes C,
                // giving root, A, C, B.
                for (auto child = children.rbegin(); child != children.rend(); ++child)
                {
                    // Names without a record, such as None for an empty slot, are passed over
                    // here; judging them is the parser's task.
                    const auto found = byName.find(child->Values[0]);
                    if (found != byName.end() && !placed[found->second])
                        pending.push_back(found->second);
                }
            }
        }
        return order;
    }

    // Rounds the size up to the alignment and adds one more alignment as room for padding in
    // front, since the block's current position may not be aligned. For 20 bytes at alignment 16
    // that is 32 + 16 = 48. aAlignment must not be zero.
    std::size_t BytesInGroup(std::size_t aBytes, std::size_t aAlignment)
    {
        return (aBytes + aAlignment - 1) / aAlignment * aAlignment + aAlignment;
    }

    // Holds a tree instance's object group open while it is made.
    struct FObjectGroupScope
    {
        // Pairing open and close with the object's lifetime closes the group on every return path,
        // including the early ones for errors. Copying is deleted because a copy would close the
        // same group a second time.
        explicit FObjectGroupScope(std::size_t aBytes) { UObject::OpenObjectGroup(aBytes); }
        ~FObjectGroupScope() { UObject::CloseObjectGroup(); }
        FObjectGroupScope(const FObjectGroupScope&) = delete;
        FObjectGroupScope& operator=(const FObjectGroupScope&) = delete;
    };

    // The object describes its own fields into a list, and each statement is matched to an entry
    // by name. Statements apply in file order, so a repeated field is parsed again and the later
    // one counts. It stops at the first fault, with the fields before it already set.
    template <class T>
    bool ApplyProperties(T& aObject, const FAnimTreeRecord& aRecord, const std::string& aFile, std::string& aError)
    {
        FAnimPropertyList list;
        aObject.DescribeProperties(list);
        for (const FAnimTreeStatement& statement : aRecord.Properties)
        {
            const FAnimPropertyList::FProperty* property = list.Find(statement.Key);
            if (property == nullptr)
                return Fail(aError, aFile, statement.Line,
                            "'" + aRecord.ClassPath + "' has no field '" + statement.Key + "'");
            std::string reason;
            if (!property->Parse(statement.Values, reason))
                return Fail(aError, aFile, statement.Line, statement.Key + ": " + reason);
        }
        return true;
    }

    void WriteProperties(FAnimPropertyList& aList, std::string& aOut)
    {
        // The last description of a name wins, as when reading.
        const auto& properties = aList.Properties();
        std::set<std::string> done;
        for (const FAnimPropertyList::FProperty& property : properties)
        {
            // Each name is written once, at the place of its first description but with the values
            // of its last. Descriptions A, B, A therefore give the line for A, from the second A,
            // and then B.
            if (!done.insert(property.Name).second)
                continue;
            const FAnimPropertyList::FProperty* last = aList.Find(property.Name);
            const std::vector<std::string> values = last->Format();
            aOut += "  " + property.Name;
            for (const std::string& value : values)
                aOut += " " + value;
            aOut += "\n";
        }
    }
}

// Reads line by line into records, then checks references and shape once all names are known,
// which is why a Child or Bone may name something defined further down. On failure aOut keeps what
// was read up to then, so callers must go by the result.
bool appParseAnimTree(const std::string& aText, const std::string& aFileName, FAnimTreeDesc& aOut,
                      std::string& aError)
{
    aOut = FAnimTreeDesc{};
    aOut.FileName = aFileName;
    if (aText.size() > FAnimTreeFileLimits::MaxBytes)
        return Fail(aError, aFileName, 0, "file larger than " + std::to_string(FAnimTreeFileLimits::MaxBytes) + " bytes");
    std::set<std::string> nodeNames;
    std::set<std::string> controlNames;
    // Points into aOut.Nodes or aOut.Controls, where a push_back can move the records. It is set
    // anew right after each such push, and must be if another place ever adds records.
    FAnimTreeRecord* current = nullptr;
    bool currentIsNode = false;
    bool haveVersion = false;
    std::vector<std::string> tokens;
    std::size_t position = 0;
    std::int32_t line = 0;
    while (position < aText.size())
    {
        // The last line may lack a newline: find then returns npos and min turns it into the text
        // size. For "ab\ncd" the ends are 2 and 5, position becomes 3 and then 6, and the loop
        // stops.
        const std::size_t end = std::min(aText.find('\n', position), aText.size());
        std::string text = aText.substr(position, end - position);
        position = end + 1;
        ++line;
        // Drops the carriage return of Windows line ends before the length and control character
        // checks, which would otherwise count or refuse it.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.size() > FAnimTreeFileLimits::MaxLineLength)
            return Fail(aError, aFileName, line, "line longer than " + std::to_string(FAnimTreeFileLimits::MaxLineLength));
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // pass for control characters. This runs before comments are skipped, so comment lines
        // must meet it too.
        if (std::any_of(text.begin(), text.end(),
                        [](char aChar) { return static_cast<unsigned char>(aChar) < 0x20 && aChar != '\t'; }))
            return Fail(aError, aFileName, line, "control character in line");
        if (!Tokenise(text, tokens))
            return Fail(aError, aFileName, line, "more than " + std::to_string(FAnimTreeFileLimits::MaxTokensPerLine) + " values");
        // Only a '#' that begins the first token makes a comment; further along the line it is
        // part of an ordinary value.
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        const std::string& key = tokens[0];
        if (!haveVersion)
        {
            if (key != "AnimTree" || tokens.size() != 2 || tokens[1] != std::to_string(FAnimTreeFileLimits::Version))
                return Fail(aError, aFileName, line, "expected 'AnimTree 1' first");
            haveVersion = true;
            continue;
        }
        if (key == "Node" || key == "Control")
        {
            const bool isNode = key == "Node";
            if (tokens.size() != 3)
                return Fail(aError, aFileName, line, key + " takes a name and a class");
            // None is reserved because a Child statement uses it for an empty slot; a node of that
            // name could never be referred to.
            if (!IsPlainName(tokens[1]) || tokens[1] == "None")
                return Fail(aError, aFileName, line, "bad name '" + tokens[1] + "'");
            if (!IsClassPath(tokens[2]))
                return Fail(aError, aFileName, line, "bad class '" + tokens[2] + "' (Package.Class)");
            std::vector<FAnimTreeRecord>& records = isNode ? aOut.Nodes : aOut.Controls;
            if (records.size() >= (isNode ? FAnimTreeFileLimits::MaxNodes : FAnimTreeFileLimits::MaxControls))
                return Fail(aError, aFileName, line, "too many " + key + " records");
            // Nodes and controls have separate name sets, so a node and a control may share a
            // name, but two nodes or two controls may not.
            if (!(isNode ? nodeNames : controlNames).insert(tokens[1]).second)
                return Fail(aError, aFileName, line, key + " '" + tokens[1] + "' is defined twice");
            records.push_back({line, tokens[1], tokens[2], {}, {}});
            current = &records.back();
            currentIsNode = isNode;
            continue;
        }
        if (key == "Bone")
        {
            if (tokens.size() < 3 || !IsPlainName(tokens[1]))
                return Fail(aError, aFileName, line, "Bone takes a bone name and one or more controls");
            // The control names are kept unchecked until the whole file is read. Clearing current
            // ends the open record, so a field after a Bone line is refused until the next Node or
            // Control.
            aOut.Bones.push_back({line, tokens[1], {tokens.begin() + 2, tokens.end()}});
            current = nullptr;
            continue;
        }
        if (current == nullptr)
            return Fail(aError, aFileName, line, "'" + key + "' outside a Node or Control");
        if (key == "Child")
        {
            if (!currentIsNode)
                return Fail(aError, aFileName, line, "a Control has no children");
            if (tokens.size() != 3 && tokens.size() != 4)
                return Fail(aError, aFileName, line, "Child takes a connector, a node and an optional weight");
            if (current->Children.size() >= FAnimTreeFileLimits::MaxChildren)
                return Fail(aError, aFileName, line, "more than " + std::to_string(FAnimTreeFileLimits::MaxChildren) + " children");
            if (!IsPlainName(tokens[1]) || !IsPlainName(tokens[2]))
                return Fail(aError, aFileName, line, "bad connector or node name");
            // The connector becomes Key, the node Values[0] and the weight, if given, Values[1].
            // "Child Source Walk 0.5" is stored as Source with Walk and 0.5. Later code reads
            // Values[0] without a size check, relying on the token count tested above. The weight
            // stays text until instantiation.
            current->Children.push_back({line, tokens[1], {tokens.begin() + 2, tokens.end()}});
            continue;
        }
        if (!IsPlainName(key))
            return Fail(aError, aFileName, line, "bad field name '" + key + "'");
        // Only the form of the name is checked here. Whether the class has such a field, and
        // whether the values suit it, is decided in ApplyProperties, since parsing doesn't look up
        // classes.
        current->Properties.push_back({line, key, {tokens.begin() + 1, tokens.end()}});
    }
    if (!haveVersion)
        return Fail(aError, aFileName, line, "empty file (expected 'AnimTree 1')");
    if (aOut.Nodes.empty())
        return Fail(aError, aFileName, line, "no Node");
    // Shape: every child names a node, has one parent and is not the root;
    // every node is reached from the root.
    std::map<std::string, std::int32_t> parents;
    for (const FAnimTreeRecord& node : aOut.Nodes)
    {
        for (const FAnimTreeStatement& child : node.Children)
        {
            const std::string& name = child.Values[0];
            if (name == "None")
                continue;
            if (nodeNames.count(name) == 0)
                return Fail(aError, aFileName, child.Line, "no Node '" + name + "'");
            if (name == aOut.Nodes.front().Name)
                return Fail(aError, aFileName, child.Line, "the root '" + name + "' cannot be a child");
            // emplace leaves an existing entry alone, so the message can name the line of the
            // first Child that claimed this node.
            if (!parents.emplace(name, child.Line).second)
                return Fail(aError, aFileName, child.Line, "node '" + name + "' already has a parent (line " +
                                                               std::to_string(parents[name]) + ")");
        }
    }
    // Starts at 1 because the root, record 0, has no parent, as the loop above made sure.
    for (std::size_t index = 1; index < aOut.Nodes.size(); ++index)
    {
        if (parents.count(aOut.Nodes[index].Name) == 0)
            return Fail(aError, aFileName, aOut.Nodes[index].Line,
                        "node '" + aOut.Nodes[index].Name + "' is not below the root");
    }
    // With one parent each and the root nobody's child, a node is below the
    // root unless it sits on a cycle: walk up from each node.
    std::map<std::string, std::string> parentOf;
    for (const FAnimTreeRecord& node : aOut.Nodes)
    {
        for (const FAnimTreeStatement& child : node.Children)
        {
            if (child.Values[0] != "None")
                parentOf[child.Values[0]] = node.Name;
        }
    }
    for (const FAnimTreeRecord& node : aOut.Nodes)
    {
        std::string walk = node.Name;
        // From a node properly below the root the walk takes fewer steps than there are nodes, so
        // passing that count proves a cycle. If A and B are each other's child beside root R, both
        // have one parent and pass the earlier checks, but the walk goes A, B, A and never meets
        // R. Each non-root name has an entry in parentOf by now, so the lookup adds none.
        for (std::size_t steps = 0; walk != aOut.Nodes.front().Name; ++steps)
        {
            if (steps > aOut.Nodes.size())
                return Fail(aError, aFileName, node.Line, "node '" + node.Name + "' is on a cycle");
            walk = parentOf[walk];
        }
    }
    for (const FAnimTreeStatement& bone : aOut.Bones)
    {
        for (const std::string& control : bone.Values)
        {
            if (controlNames.count(control) == 0)
                return Fail(aError, aFileName, bone.Line, "no Control '" + control + "'");
        }
    }
    return true;
}

// Expects a description whose shape appParseAnimTree has accepted: child and control names are
// looked up with operator[], which would yield a null pointer for an unknown name instead of an
// error.
UAnimTree* appInstantiateAnimTree(const FAnimTreeDesc& aDesc, UObject* aOuter, std::string& aError)
{
    const std::string& file = aDesc.FileName;
    if (aDesc.Nodes.empty())
    {
        aError = file + ": no Node";
        return nullptr;
    }
    // The classes first, so that the instance's nodes, each followed by its
    // child list, and its controls can share one block in the order the pose
    // walks them: a crowd's trees then each read one stretch of memory.
    std::vector<UClass*> classes(aDesc.Nodes.size(), nullptr);
    // Class faults are held per record instead of reported at once. If node 0 has a bad field and
    // node 2 an unknown class, the field fault comes first in the file and is the one returned.
    std::vector<std::string> classErrors(aDesc.Nodes.size());
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < aDesc.Nodes.size(); ++index)
    {
        // Only the first record has to be a UAnimTree; the cast of made.front() further down
        // depends on this check.
        UClass* base = index == 0 ? UAnimTree::StaticClass() : UAnimNode::StaticClass();
        UClass* found = FindRecordClass(aDesc.Nodes[index], base, file, classErrors[index]);
        classes[index] = found;
        if (found == nullptr)
            continue;
        bytes += BytesInGroup(found->GetPropertiesSize(), found->GetMinAlignment());
        if (found->IsChildOf(UAnimNodeBlendBase::StaticClass()))
            bytes += BytesInGroup(aDesc.Nodes[index].Children.size() * sizeof(FAnimBlendChild), alignof(FAnimBlendChild));
    }
    for (const FAnimTreeRecord& record : aDesc.Controls)
    {
        // This lookup only serves the size sum. An unknown control class is left out here and gets
        // its error from MakeObject later.
        if (const UClass* found = UClass::StaticFindClass(appFromUTF8(record.ClassPath)))
            bytes += BytesInGroup(found->GetPropertiesSize(), found->GetMinAlignment());
    }
    // Must stay open until the last control is constructed, so it lives to the end of the function
    // instead of a smaller block.
    FObjectGroupScope group(bytes);
    std::vector<UAnimNode*> made(aDesc.Nodes.size(), nullptr);
    // Objects are created in tick order but stored under their record's index, so the loops below
    // can still go through them in file order.
    for (const std::size_t index : TickOrder(aDesc))
    {
        if (classes[index] == nullptr)
            continue;
        made[index] = static_cast<UAnimNode*>(UObject::StaticConstructObject(classes[index], aOuter));
        if (made[index] == nullptr)
            return nullptr;
        // Reserving the full count now places the list directly after its node. The later
        // push_backs then stay within that capacity; a reallocation would move the list away from
        // its place.
        if (made[index]->IsA(UAnimNodeBlendBase::StaticClass()))
            static_cast<UAnimNodeBlendBase*>(made[index])->Children.reserve(aDesc.Nodes[index].Children.size());
    }
    // Named and filled in file order, so that a bad file reports its first fault.
    std::map<std::string, UAnimNode*> nodes;
    for (std::size_t index = 0; index < aDesc.Nodes.size(); ++index)
    {
        const FAnimTreeRecord& record = aDesc.Nodes[index];
        UAnimNode* node = made[index];
        if (node == nullptr)
        {
            aError = classErrors[index];
            return nullptr;
        }
        node->NodeName = FName(appFromUTF8(record.Name));
        if (!ApplyProperties(*node, record, file, aError))
            return nullptr;
        nodes[record.Name] = node;
    }
    // Linking needs a pass of its own: a child may be defined after its parent, so every node must
    // be in the map first.
    for (std::size_t index = 0; index < aDesc.Nodes.size(); ++index)
    {
        const FAnimTreeRecord& record = aDesc.Nodes[index];
        if (record.Children.empty())
            continue;
        if (!made[index]->IsA(UAnimNodeBlendBase::StaticClass()))
        {
            Fail(aError, file, record.Children.front().Line, "'" + record.ClassPath + "' takes no children");
            return nullptr;
        }
        auto* blend = static_cast<UAnimNodeBlendBase*>(made[index]);
        for (const FAnimTreeStatement& child : record.Children)
        {
            FAnimBlendChild entry;
            entry.Name = FName(appFromUTF8(child.Key));
            entry.Anim = child.Values[0] == "None" ? nullptr : nodes[child.Values[0]];
            // Without weights the first child gets 1 and the others 0, so three children start as
            // 1, 0, 0 and the first one plays alone. An empty slot counts as a child here. Given
            // weights are not rescaled to a sum of 1.
            entry.Weight = blend->Children.empty() ? 1.0f : 0.0f;
            if (child.Values.size() == 2)
            {
                std::string reason;
                if (!FAnimPropertyList::ParseFloat(child.Values[1], entry.Weight, reason))
                {
                    Fail(aError, file, child.Line, "weight: " + reason);
                    return nullptr;
                }
            }
            blend->Children.push_back(entry);
        }
    }
    auto* tree = static_cast<UAnimTree*>(made.front());
    std::map<std::string, USkelControlBase*> controls;
    for (const FAnimTreeRecord& record : aDesc.Controls)
    {
        auto* control = MakeObject<USkelControlBase>(record, USkelControlBase::StaticClass(), aOuter, file, aError);
        if (control == nullptr)
            return nullptr;
        control->ControlName = FName(appFromUTF8(record.Name));
        if (!ApplyProperties(*control, record, file, aError))
            return nullptr;
        controls[record.Name] = control;
    }
    for (const FAnimTreeStatement& bone : aDesc.Bones)
    {
        FSkelControlListHead head;
        head.BoneName = FName(appFromUTF8(bone.Key));
        // The order of names on the line is kept. A control named under several bones is one
        // shared object, not a copy for each.
        for (const std::string& control : bone.Values)
            head.Controls.push_back(controls[control]);
        tree->SkelControlLists.push_back(std::move(head));
    }
    return tree;
}

// The parser takes the first Node as the root, so the text can only be read back if GetNodes lists
// aTree first. It must also list every node used as a child, since Child lines take their names
// from this list.
std::string appWriteAnimTree(UAnimTree& aTree)
{
    std::vector<UAnimNode*> nodes;
    aTree.GetNodes(nodes);
    std::map<const UAnimNode*, std::string> names;
    for (std::size_t index = 0; index < nodes.size(); ++index)
    {
        const FString& name = nodes[index]->NodeName.ToString();
        // Nodes without a name still need one for Child lines to refer to, so the position in the
        // list is used: the third node becomes Node_2.
        names[nodes[index]] = name.empty() ? "Node_" + std::to_string(index) : appToUTF8(name);
    }
    std::string out = "AnimTree " + std::to_string(FAnimTreeFileLimits::Version) + "\n";
    for (UAnimNode* node : nodes)
    {
        out += "Node " + names[node] + " " + appToUTF8(node->GetClass()->GetPathName()) + "\n";
        FAnimPropertyList list;
        node->DescribeProperties(list);
        WriteProperties(list, out);
        if (node->IsA(UAnimNodeBlendBase::StaticClass()))
        {
            for (const FAnimBlendChild& child : static_cast<UAnimNodeBlendBase*>(node)->Children)
            {
                // An unnamed connector is written as the word Child, because leaving it out would
                // shift the node name into its place. The weight is always written, so reading
                // back doesn't depend on the default of 1 or 0.
                out += "  Child " + (child.Name.IsNone() ? std::string("Child") : appToUTF8(child.Name.ToString())) + " " +
                       (child.Anim != nullptr ? names[child.Anim] : std::string("None")) + " " +
                       FAnimPropertyList::FormatFloat(child.Weight) + "\n";
            }
        }
    }
    std::set<USkelControlBase*> written;
    for (const FSkelControlListHead& head : aTree.SkelControlLists)
    {
        for (USkelControlBase* control : head.Controls)
        {
            // A control used by several bones gets one record, at its first use, as the parser
            // refuses a second definition. Controls are found through the bone lists alone, so one
            // attached to no bone is not written.
            if (control == nullptr || !written.insert(control).second)
                continue;
            out += "Control " + FAnimPropertyList::FormatName(control->ControlName) + " " +
                   appToUTF8(control->GetClass()->GetPathName()) + "\n";
            FAnimPropertyList list;
            control->DescribeProperties(list);
            WriteProperties(list, out);
        }
    }
    for (const FSkelControlListHead& head : aTree.SkelControlLists)
    {
        out += "Bone " + FAnimPropertyList::FormatName(head.BoneName);
        for (USkelControlBase* control : head.Controls)
        {
            if (control != nullptr)
                out += " " + FAnimPropertyList::FormatName(control->ControlName);
        }
        out += "\n";
    }
    return out;
}

UAnimTree* appLoadAnimTree(const FString& aPath, UObject* aOuter, std::string& aError)
{
    // Descriptions by path; a failed read is remembered too (with its
    // reason), so a bad file is read once and not every time a pawn is dressed.
    struct FCached
    {
        // Null marks a failed read, and Error then holds the reason; otherwise it is the
        // description that all instances of this path are made from.
        std::shared_ptr<FAnimTreeDesc> Desc;
        std::string Error;
    };
    // Entries are never removed, so a file changed on disk keeps its first result until the
    // program restarts. There is no lock, which fits the main thread rule.
    static std::map<FString, FCached> cache;
    auto found = cache.find(aPath);
    if (found == cache.end())
    {
        std::filesystem::path file;
        std::string bytes, error;
        auto desc = std::make_shared<FAnimTreeDesc>();
        // The steps run left to right and stop at the first failure, whose reason stays in error.
        // The description is then dropped, because a failed parse can leave it half filled.
        if (!FObjectPath::Resolve(aPath, ".animtree", file, error) ||
            !appReadFileBytes(file.string(), FAnimTreeFileLimits::MaxBytes, bytes, error) ||
            !appParseAnimTree(bytes, file.filename().string(), *desc, error))
            desc.reset();
        else
            debugf("Init", "Animation tree %s read: %zu nodes, %zu controls", appToUTF8(aPath).c_str(),
                   desc->Nodes.size(), desc->Controls.size());
        found = cache.emplace(aPath, FCached{desc, error}).first;
    }
    if (found->second.Desc == nullptr)
    {
        aError = found->second.Error;
        return nullptr;
    }
    // Only reading is remembered. A fault found while making objects, such as an unknown class, is
    // not stored, so the next call tries again from the same description.
    return appInstantiateAnimTree(*found->second.Desc, aOuter, aError);
}

UAnimTree* appLoadAnimTree(const FString& aPath, UObject* aOuter)
{
    std::string error;
    UAnimTree* tree = appLoadAnimTree(aPath, aOuter, error);
    // Logs on every failed call, even when the reason comes from the cache and the file is not
    // read again.
    if (tree == nullptr)
        debugf("Warning", "Animation tree %s not loaded: %s", appToUTF8(aPath).c_str(), error.c_str());
    return tree;
}
