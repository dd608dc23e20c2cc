#pragma once

#include <functional>
#include <typeindex>

#include "engine/base/ordered_map.h"
#include "foundation/pool.h"

// Factories that make products from registered functions. Registering a type or key twice throws, and so does asking
// for one that is not registered, except where noted.

namespace quorvel {

/// Makes a product by a key.
template <class TypeT, class Product>
class KeyValueFactory {
 public:
  using Creator = std::function<Ref<Product>()>;

  /// Ignores an empty creator.
  void AddCreator(const TypeT& key, Creator creator) {
    if (creator) _factoryMethods.Add(key, std::move(creator));
  }
  Ref<Product> Create(const TypeT& key) const { return _factoryMethods.At(key)(); }

 private:
  OrderedMap<TypeT, Creator> _factoryMethods;
};

/// Makes a product by its class.
template <class Product>
class SimpleFactory {
 public:
  /// Ignores an empty creator.
  template <class T>
  void AddCreator(std::function<Ref<Product>()> creator) {
    _factory.AddCreator(typeid(T), std::move(creator));
  }
  /// None when the creator makes something else.
  template <class T>
  Ref<T> Create() const {
    return _factory.Create(typeid(T)).template As<T>();
  }

 private:
  KeyValueFactory<std::type_index, Product> _factory;
};

/// Makes a product by its class, from a pool for that class.
template <class Product>
class CachedSimpleFactory {
 public:
  using Creator = typename PoolProxy<Product>::Creator;
  using Action = typename PoolProxy<Product>::Action;

  /// Ignores an empty creator.
  template <class T>
  void AddCreator(const Creator& creator, const Action& destroier, const Action& initializer, const Action& recycler,
                  int capacity) {
    if (creator) _pools.Add(typeid(T), PoolProxy<Product>(creator, destroier, initializer, recycler, capacity));
  }
  template <class T>
  Ref<T> Create() {
    return GetPool(typeid(T)).Reuse().template As<T>();
  }
  /// A null item is nothing to return, as the pools themselves take it.
  void Recycle(const Ref<Product>& item) {
    if (item) GetPool(typeid(*item)).Recycle(item);
  }
  PoolProxy<Product>& GetPool(std::type_index type) { return _pools.At(type); }

 private:
  OrderedMap<std::type_index, PoolProxy<Product>> _pools;
};

/// Pairs each product class with one descriptor class.
class FactoryBase {
 public:
  virtual ~FactoryBase() = default;

 protected:
  /// Changes nothing when it throws.
  void Pair(std::type_index product, std::type_index descriptor);
  /// Answers the product that the descriptor had.
  std::type_index Unpair(std::type_index descriptor);
  std::type_index ProductOf(std::type_index descriptor) const { return _desc_product.At(descriptor); }

  /// Checks for derived factories; each throws a `RangeFailure`.
  void _CheckProductType(const std::type_info& product) const;
  void _CheckDescriptorType(const std::type_info& descriptor) const;
  void _ChechTypeMatch(const std::type_info& product, const std::type_info& descriptor) const;
  static void _ChechFactoryMatch(const std::type_info& subType, const std::type_info& rawProduct);
  template <class SubProductT>
  static void _ChechFactoryMatch(const std::type_info& rawProduct) {
    _ChechFactoryMatch(typeid(SubProductT), rawProduct);
  }

 private:
  OrderedMap<std::type_index, std::type_index> _product_desc;
  OrderedMap<std::type_index, std::type_index> _desc_product;
};

/// Makes the product that belongs to a descriptor's class, and initialises it from the descriptor.
template <class Product, class ProductDescriptor>
class Factory : public FactoryBase {
 public:
  using FactoryMethodDelegate = std::function<Ref<Product>()>;
  using InitialseMethodDelegate = std::function<void(Product& rawProduct, const ProductDescriptor& desc)>;

  template <class SubProductT, class SubProductDescriptorT>
  void AddFactoryMethod(FactoryMethodDelegate factory, InitialseMethodDelegate method = nullptr) {
    Pair(typeid(SubProductT), typeid(SubProductDescriptorT));
    _factories.Add(typeid(SubProductT), {std::move(factory), std::move(method)});
  }
  template <class SubProductT, class SubProductDescriptorT>
  void ReplaceFactoryMethod(FactoryMethodDelegate factory, InitialseMethodDelegate method = nullptr) {
    _factories.Remove(Unpair(typeid(SubProductDescriptorT)));
    AddFactoryMethod<SubProductT, SubProductDescriptorT>(std::move(factory), std::move(method));
  }

  /// By the descriptor's run-time class.
  Ref<Product> Create(const ProductDescriptor& desc) const { return Make<Product>(ProductOf(typeid(desc)), desc); }
  /// By the named descriptor class.
  template <class SubProductDescriptorT>
  Ref<Product> Create(const std::type_identity_t<SubProductDescriptorT>& desc) const {
    return Make<Product>(ProductOf(typeid(SubProductDescriptorT)), desc);
  }
  /// By the named product class; none when its factory makes something else.
  template <class SubProductT, class SubProductDescriptorT>
  Ref<SubProductT> Create(const std::type_identity_t<SubProductDescriptorT>& desc) const {
    return Make<SubProductT>(typeid(SubProductT), desc);
  }

 private:
  struct Recipe {
    FactoryMethodDelegate factory;
    InitialseMethodDelegate method;
  };

  template <class T>
  Ref<T> Make(std::type_index product, const ProductDescriptor& desc) const {
    // A copy, since either function may replace the recipe.
    const Recipe recipe = _factories.At(product);
    const Ref<T> made = recipe.factory().template As<T>();
    if (made && recipe.method) recipe.method(*made, desc);
    return made;
  }

  OrderedMap<std::type_index, Recipe> _factories;
};

/// Like `Factory`, with a pool for each descriptor class. An unknown descriptor class is no failure here.
template <class Product, class ProductDescriptor>
class CachedFactory : public FactoryBase {
 public:
  using Creator = typename PoolProxy<Product>::Creator;
  using Action = typename PoolProxy<Product>::Action;
  using Initializer = std::function<void(Product&, const ProductDescriptor&)>;

  template <class SubProduct, class SubProductDescriptor>
  void AddFactoryMethod(const Creator& creator, const Action& destroier, const Initializer& initializer,
                        const Action& recycler, int capacity) {
    Pair(typeid(SubProduct), typeid(SubProductDescriptor));
    _pools.Set(
        typeid(SubProductDescriptor),
        MakeRef<CachedFactoryPool>(PoolProxy<Product>(creator, destroier, nullptr, recycler, capacity), initializer));
  }
  /// Without a creator, clears the descriptor's pool and serves that descriptor no more; where there is no pool to
  /// clear, it registers as `AddFactoryMethod` does.
  template <class SubProduct, class SubProductDescriptor>
  void ReplaceFactoryMethod(const Creator& creator, const Action& destroier, const Initializer& initializer,
                            const Action& recycler, int capacity) {
    Unpair(typeid(SubProductDescriptor));
    if (creator || !_pools.Contains(typeid(SubProductDescriptor))) {
      AddFactoryMethod<SubProduct, SubProductDescriptor>(creator, destroier, initializer, recycler, capacity);
    } else {
      Require(_pools.Take(typeid(SubProductDescriptor)))->pool.ClearPool();
    }
  }

  template <class T = Product>
  Ref<T> Create(const ProductDescriptor& desc) {
    const Ref<CachedFactoryPool> pool = _pools.GetOr(typeid(desc));
    return pool ? pool->Spawn(desc).template As<T>() : nullptr;
  }
  void Recycle(std::type_index subProductDescriptorType, const Ref<Product>& item) {
    if (const Ref<CachedFactoryPool> pool = _pools.GetOr(subProductDescriptorType)) pool->pool.Recycle(item);
  }
  template <class SubProductDescriptor>
  void Recycle(const Ref<Product>& item) {
    Recycle(typeid(SubProductDescriptor), item);
  }
  /// Destroys the idle objects; the registrations stay.
  void ClearPoolItems() {
    for (const Ref<CachedFactoryPool>& pool : _pools.Values()) pool->pool.ClearPool();
  }

 private:
  struct CachedFactoryPool : Object {
    CachedFactoryPool(PoolProxy<Product> idle, Initializer initialize)
        : pool(std::move(idle)), initializer(std::move(initialize)) {}

    Ref<Product> Spawn(const ProductDescriptor& desc) {
      const Ref<Product> product = pool.Reuse();
      if (product && initializer) initializer(*product, desc);
      return product;
    }

    PoolProxy<Product> pool;
    Initializer initializer;
  };

  OrderedMap<std::type_index, Ref<CachedFactoryPool>> _pools;
};

}  // namespace quorvel
