/*
 * Computes cell values on demand: a column holds a data kind and a callback, and asks the object
 * or the callback each time. The factories set kind and callback together.
 */
#include "platform/ui/IContainerColumn.h"

#include "platform/ui/IContainerObject.h"

IContainerColumn::IContainerColumn(Data data) : data_(data), width_(data == iconData ? 40 : 100) {}

IContainerColumn* IContainerColumn::forString(StringOf stringOf) {
  auto* column = new IContainerColumn(stringData);
  column->stringOf_ = std::move(stringOf);
  return column;
}

IContainerColumn* IContainerColumn::forNumber(NumberOf numberOf) {
  auto* column = new IContainerColumn(numberData);
  column->numberOf_ = std::move(numberOf);
  return column;
}

// A number column gives its number as text. An unset callback or a kind without text gives an
// empty string.
IString IContainerColumn::stringOf(const IContainerObject& object) const {
  switch (data_) {
    case textData: return object.text();
    case stringData: return stringOf_ ? stringOf_(object) : IString();
    case numberData: return IString(numberOf(object));
    default: return IString();
  }
}

// Other kinds, or an unset callback, count as 0.
uint32_t IContainerColumn::numberOf(const IContainerObject& object) const {
  return data_ == numberData && numberOf_ ? numberOf_(object) : 0;
}
