/*
 * Keeps a one-to-one pairing of product and descriptor classes in two maps that mirror each other,
 * so every change writes both. The checks look classes up in these maps and throw with readable
 * type names.
 */
#include "foundation/factory.h"

namespace quorvel {

void FactoryBase::Pair(std::type_index product, std::type_index descriptor) {
  // Both sides are tested before either map is written; a clash found halfway would leave an entry
  // without its mirror.
  if (_product_desc.Contains(product) || _desc_product.Contains(descriptor)) {
    Fail<KeyFailure>("The factory has this product or this descriptor already");
  }
  _product_desc.Add(product, descriptor);
  _desc_product.Add(descriptor, product);
}

std::type_index FactoryBase::Unpair(std::type_index descriptor) {
  // An unknown descriptor throws here, before anything is removed.
  const std::type_index product = ProductOf(descriptor);
  _product_desc.Remove(product);
  _desc_product.Remove(descriptor);
  return product;
}

void FactoryBase::_CheckProductType(const std::type_info& product) const {
  if (_product_desc.Contains(product)) return;
  Fail<RangeFailure>("this factory cannot take this sub type, or user forgot to add factory method for this type.[{0}]",
                     DemangledName(product));
}

void FactoryBase::_CheckDescriptorType(const std::type_info& descriptor) const {
  if (_desc_product.Contains(descriptor)) return;
  Fail<RangeFailure>(
      "this factory cannot take this type of descriptor, or user forgot to add factory method for this type.[{0}]",
      DemangledName(descriptor));
}

void FactoryBase::_ChechTypeMatch(const std::type_info& product, const std::type_info& descriptor) const {
  _CheckProductType(product);
  _CheckDescriptorType(descriptor);
  // With A paired to X and B to Y, the classes A and Y pass both checks above and fail only here.
  if (_product_desc.At(product) == descriptor) return;
  Fail<RangeFailure>("ProductDescriptor[{0}] dose NOT match the product[{1}].", DemangledName(descriptor),
                     DemangledName(product));
}

void FactoryBase::_ChechFactoryMatch(const std::type_info& subType, const std::type_info& rawProduct) {
  if (subType == rawProduct) return;
  Fail<RangeFailure>(
      "the type of raw product that created by factory method[{0}] and the target sub product type[{1}] dose NOT "
      "match!",
      DemangledName(rawProduct), DemangledName(subType));
}

}  // namespace quorvel
