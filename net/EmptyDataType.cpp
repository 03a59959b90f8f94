/*
 * Gives the value methods empty bodies, so stream, tree, slots and text stay as the caller passed
 * them, and a list does not grow by an element when readElement is called.
 */
#include "net/EmptyDataType.h"

void EmptyDataType::readElement(PropertyList&, BinaryIStream&) const {}

void EmptyDataType::readProperty(PropertyTree&, std::string_view, BinaryIStream&) const {}

void EmptyDataType::readPropertyAt(PropertySlots&, std::size_t, BinaryIStream&) const {}

void EmptyDataType::writeElementText(std::wostream&, ListPosition) const {}

void EmptyDataType::writePropertyText(std::wostream&, const PropertyTree&, std::string_view) const {}

void EmptyDataType::writeElement(BinaryOStream&, ListPosition) const {}

void EmptyDataType::writeProperty(BinaryOStream&, const PropertyTree&, std::string_view) const {}
